#include "AddToPlaylistViewModel.h"

#include "ActionNotices.h"
#include "TrackIdProvider.h"

#include "api/LirraError.h"
#include "model/ModelText.h"
#include "session/UserContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace lirra {

namespace {

// How often each of `ids` stands in the playlist, read page by page until a short page.
QCoro::Task<QHash<QString, int>> countsInPlaylist(JellyfinClient client, QString playlistId, QStringList ids)
{
    QHash<QString, int> counts;
    for (const QString &id : ids)
        counts.insert(id, 0);
    int start = 0;
    for (;;) {
        auto request = client.getPlaylistItems(playlistId, start, AddToPlaylistViewModel::entryPageSize);
        const BaseItemDtoQueryResult page = co_await std::move(request);
        for (const BaseItemDto &item : page.Items) {
            auto it = counts.find(item.Id);
            if (it != counts.end())
                ++*it;
        }
        start += int(page.Items.size());
        if (page.Items.size() < AddToPlaylistViewModel::entryPageSize)
            break;
    }
    co_return counts;
}

} // namespace

AddToPlaylistViewModel::AddToPlaylistViewModel(QObject *parent)
    : QObject(parent)
{
}

UserContext *AddToPlaylistViewModel::userContextObject() const
{
    return m_userCtx;
}

void AddToPlaylistViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    m_userCtx = ctx;
    Q_EMIT userContextChanged();
}

void AddToPlaylistViewModel::setTrackIds(const QStringList &ids)
{
    if (!m_hasProvider && m_trackIds == ids)
        return;
    m_trackIds = ids;
    m_hasProvider = false;
    m_provider = nullptr;
    Q_EMIT sourceChanged();
}

void AddToPlaylistViewModel::setProvider(QObject *provider, const QString &itemId)
{
    m_provider = provider;
    m_providerItemId = itemId;
    m_hasProvider = true;
    Q_EMIT sourceChanged();
}

void AddToPlaylistViewModel::setShowNewPlaylistForm(bool show)
{
    if (m_showNewPlaylistForm == show)
        return;
    m_showNewPlaylistForm = show;
    Q_EMIT showNewPlaylistFormChanged();
    if (!show)
        load(); // the form closed, with or without a new playlist
}

void AddToPlaylistViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void AddToPlaylistViewModel::setBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    Q_EMIT isBusyChanged();
}

void AddToPlaylistViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void AddToPlaylistViewModel::setNoticeText(const QString &text)
{
    if (m_noticeText == text)
        return;
    m_noticeText = text;
    Q_EMIT errorTextChanged();
}

QString AddToPlaylistViewModel::playlistName(const QString &playlistId) const
{
    for (const QVariant &row : m_playlists) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("id")).toString() == playlistId)
            return map.value(QStringLiteral("name")).toString();
    }
    return unknownLabel();
}

void AddToPlaylistViewModel::fail(const QString &what, std::exception_ptr error)
{
    setBusy(false);
    setErrorText(QStringLiteral("%1: %2").arg(what, ActionNotices::errorText(error)));
}

QCoro::Task<QStringList> AddToPlaylistViewModel::fetchTrackIds()
{
    if (!m_hasProvider) {
        const QStringList ids = m_trackIds;
        return [](QStringList v) -> QCoro::Task<QStringList> { co_return v; }(ids);
    }
    auto *provider = qobject_cast<TrackIdProvider *>(m_provider.data());
    if (!provider) {
        return [](QString message) -> QCoro::Task<QStringList> {
            throw Error(message);
            co_return QStringList();
        }(tr("The tracks to add are no longer available."));
    }
    return provider->trackIdsFor(m_providerItemId);
}

void AddToPlaylistViewModel::load()
{
    if (!m_userCtx)
        return;
    runLoad(QPointer<AddToPlaylistViewModel>(this), ++m_loadGeneration);
}

QCoro::Task<void> AddToPlaylistViewModel::runLoad(QPointer<AddToPlaylistViewModel> self, quint64 generation)
{
    const JellyfinClient client = self->m_userCtx->client();
    self->setLoading(true);
    try {
        const QList<ItemSortBy> sortBy{ItemSortBy::IsFolder, ItemSortBy::SortName};
        const BaseItemDtoQueryResult page =
            co_await client.getPlaylists(std::nullopt, sortBy, SortOrder::Ascending, 0, playlistLimit);
        if (!self || generation != self->m_loadGeneration)
            co_return;
        QVariantList rows;
        for (const BaseItemDto &item : page.Items)
            rows.append(QVariantMap{{QStringLiteral("id"), item.Id},
                                    {QStringLiteral("name"), item.Name.value_or(unknownLabel())}});
        self->m_playlists = rows;
        Q_EMIT self->playlistsChanged();
        self->setLoading(false);
    } catch (...) {
        if (!self || generation != self->m_loadGeneration)
            co_return;
        self->setLoading(false);
        self->setErrorText(QStringLiteral("%1: %2").arg(tr("Your playlists could not be loaded"),
                                                        ActionNotices::errorText(std::current_exception())));
    }
}

void AddToPlaylistViewModel::addTo(const QString &playlistId)
{
    if (m_isBusy || !m_userCtx || playlistId.isEmpty())
        return;
    runAdd(QPointer<AddToPlaylistViewModel>(this), playlistId);
}

QCoro::Task<void> AddToPlaylistViewModel::runAdd(QPointer<AddToPlaylistViewModel> self, QString playlistId)
{
    const JellyfinClient client = self->m_userCtx->client();
    self->setBusy(true);
    self->setErrorText({});
    try {
        const QStringList ids = co_await self->fetchTrackIds();
        if (!self)
            co_return;
        self->setNoticeText({});
        // The server answers success when it skips a track it holds already, so what it held
        // before and after tells what was added.
        auto countBefore = countsInPlaylist(client, playlistId, ids);
        const QHash<QString, int> before = co_await std::move(countBefore);
        if (!self)
            co_return;
        co_await client.addToPlaylist(playlistId, ids);
        if (!self)
            co_return;
        int skipped = 0;
        if (std::any_of(before.cbegin(), before.cend(), [](int n) { return n > 0; })) {
            auto countAfter = countsInPlaylist(client, playlistId, ids);
            const QHash<QString, int> after = co_await std::move(countAfter);
            if (!self)
                co_return;
            QSet<QString> counted;
            for (const QString &id : ids) {
                if (counted.contains(id))
                    continue;
                counted.insert(id);
                if (before.value(id) > 0 && after.value(id) <= before.value(id))
                    skipped += int(ids.count(id));
            }
        }
        self->setBusy(false);
        const QString name = self->playlistName(playlistId);
        if (skipped > 0 && skipped == ids.size()) {
            self->setNoticeText(ids.size() == 1 ? tr("This song is already in “%1”.").arg(name)
                                                : tr("These songs are already in “%1”.").arg(name));
            co_return;
        }
        if (skipped > 0 && self->m_userCtx)
            ActionNotices::of(self->m_userCtx)
                ->postInfo(tr("%1 of %2 songs were added to “%3”; the others were already in it.")
                               .arg(ids.size() - skipped)
                               .arg(ids.size())
                               .arg(name));
        Q_EMIT self->done();
    } catch (...) {
        if (self)
            self->fail(tr("The tracks could not be added"), std::current_exception());
    }
}

void AddToPlaylistViewModel::newPlaylist()
{
    if (m_isBusy || !m_userCtx)
        return;
    runNewPlaylist(QPointer<AddToPlaylistViewModel>(this));
}

QCoro::Task<void> AddToPlaylistViewModel::runNewPlaylist(QPointer<AddToPlaylistViewModel> self)
{
    self->setBusy(true);
    self->setErrorText({});
    try {
        const QStringList ids = co_await self->fetchTrackIds();
        if (!self)
            co_return;
        self->setBusy(false);
        self->m_formTrackIds = ids;
        Q_EMIT self->formTrackIdsChanged();
        self->setShowNewPlaylistForm(true);
    } catch (...) {
        if (self)
            self->fail(tr("The tracks for the new playlist could not be fetched"), std::current_exception());
    }
}

} // namespace lirra
