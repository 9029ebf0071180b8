#include "TrackListModel.h"

#include "ActionNotices.h"
#include "FavoritesState.h"
#include "LibraryActions.h"
#include "LibraryMenus.h"
#include "TrackListSummary.h"

#include "downloads/JellyfinDownloadManager.h"
#include "model/Format.h"
#include "model/ModelText.h"
#include "playback/PlaybackEngine.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrackList, "lirra.components.TrackListModel")

namespace lirra {

namespace {

bool isRefusal(const JellyfinDownloadManager::DownloadError &e)
{
    using Case = JellyfinDownloadManager::DownloadError::Case;
    return e.errorCase() == Case::trackAlreadyDownloaded || e.errorCase() == Case::trackCurrentlyDownloading;
}

// The store publishes every step and the failure itself; a refusal (already there, already
// running) changes nothing and is only logged.
QCoro::Task<void> downloadTrack(QPointer<UserContext> ctx, std::shared_ptr<JellyfinDownloadManager> store, QString trackId,
                                DownloadQuality quality, QString title)
{
    try {
        co_await store->download(trackId, quality);
    } catch (const JellyfinDownloadManager::DownloadError &e) {
        if (isRefusal(e)) {
            qCInfo(lcTrackList).noquote() << "download of" << trackId << "refused:" << e.message();
            co_return;
        }
        ActionNotices::postFailure(ctx, TrackListModel::tr("“%1” could not be downloaded").arg(title), std::current_exception());
    } catch (...) {
        ActionNotices::postFailure(ctx, TrackListModel::tr("“%1” could not be downloaded").arg(title), std::current_exception());
    }
}

QCoro::Task<void> openArtist(QPointer<UserContext> ctx, JellyfinClient client, QString artistId)
{
    try {
        BaseItemDto item = co_await client.getItem(artistId);
        if (ctx)
            pushToCurrentRouter(ctx, Route(ArtistMetadata{std::move(item)}));
    } catch (...) {
        ActionNotices::postFailure(ctx, TrackListModel::tr("The artist could not be opened"), std::current_exception());
    }
}

QString titleOf(const TrackMetadata &track)
{
    return track.raw.Name.value_or(unknownLabel());
}

} // namespace

TrackListModel::TrackListModel(QObject *parent)
    : SessionListModel(parent)
{
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(0);
    connect(&m_statusTimer, &QTimer::timeout, this, &TrackListModel::resolvePendingStatuses);
}

TrackListModel::~TrackListModel() = default;

int TrackListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrackListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    const int row = index.row();
    const Row &r = m_rows.at(row);
    const TrackMetadata &t = r.track;
    switch (role) {
    case KeyRole:
        return r.key;
    case TrackIdRole:
        return t.raw.Id;
    case Qt::DisplayRole:
    case TitleRole:
        return titleOf(t);
    case ArtistsRole: {
        QVariantList out;
        for (const NameGuidPair &a : t.raw.ArtistItems.value_or(QList<NameGuidPair>{}))
            out.append(QVariantMap{{QStringLiteral("id"), a.Id}, {QStringLiteral("name"), a.Name}});
        return out;
    }
    case ArtistTextRole: {
        QStringList names;
        for (const NameGuidPair &a : t.raw.ArtistItems.value_or(QList<NameGuidPair>{}))
            names.append(a.Name);
        return names.isEmpty() ? unknownLabel() : names.join(QStringLiteral(", "));
    }
    case SubtitleRole:
        return t.artistName() + QStringLiteral("•") + t.albumName();
    case IndexNumberRole:
        return t.raw.IndexNumber.value_or(0);
    case DurationTextRole:
        return t.raw.RunTimeTicks ? formatTime(TrackListSummary::durationOf(t)) : QString();
    case ArtworkUrlRole:
        return userContext() ? t.artworkURL(userContext()->client(), artworkSize).value_or(QUrl()) : QUrl();
    case IsFavoriteRole: {
        const FavoritesState *state = favorites();
        return state ? state->isFavorite(t.raw.Id, t.isFavorite()) : t.isFavorite();
    }
    case DownloadMarkRole:
        switch (downloadStatusAt(row)) {
        case DownloadStatus::Kind::completed:
            return int(DownloadMark::Completed);
        case DownloadStatus::Kind::failed:
            return int(DownloadMark::Failed);
        case DownloadStatus::Kind::notStarted:
            return int(DownloadMark::NoMark);
        default:
            return int(DownloadMark::Downloading);
        }
    case IsCurrentRole:
        return isCurrentRow(row);
    case IsPlayingRole:
        return m_enginePlaying && isCurrentRow(row);
    case CanRemoveRole:
        return canRemove(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {{KeyRole, "rowKey"},
            {TrackIdRole, "trackId"},
            {TitleRole, "title"},
            {ArtistsRole, "artists"},
            {ArtistTextRole, "artistText"},
            {SubtitleRole, "subtitle"},
            {IndexNumberRole, "indexNumber"},
            {DurationTextRole, "durationText"},
            {ArtworkUrlRole, "artworkUrl"},
            {IsFavoriteRole, "isFavorite"},
            {DownloadMarkRole, "downloadMark"},
            {IsCurrentRole, "isCurrent"},
            {IsPlayingRole, "isPlaying"},
            {CanRemoveRole, "canRemove"}};
}

// ---- rows --------------------------------------------------------------------------------------

void TrackListModel::setTracks(const QList<TrackMetadata> &tracks)
{
    QList<Row> rows;
    rows.reserve(tracks.size());
    for (const TrackMetadata &t : tracks)
        rows.append(Row{t.raw.Id, t});
    setRows(std::move(rows));
}

void TrackListModel::appendTracks(const QList<TrackMetadata> &tracks)
{
    QList<Row> rows;
    rows.reserve(tracks.size());
    for (const TrackMetadata &t : tracks)
        rows.append(Row{t.raw.Id, t});
    insertRowsAt(int(m_rows.size()), std::move(rows));
}

void TrackListModel::clear()
{
    setRows({});
}

void TrackListModel::setRows(QList<Row> rows)
{
    // Rows that stay under the same key in the same place are updated where they stand, so a
    // reload of a list on screen keeps its delegates and its scroll position.
    qsizetype same = 0;
    const qsizetype common = std::min(m_rows.size(), rows.size());
    while (same < common && m_rows.at(same).key == rows.at(same).key)
        ++same;
    if (m_rows.size() > same)
        removeRowsAt(int(same), int(m_rows.size() - same));
    if (same > 0) {
        for (qsizetype i = 0; i < same; ++i) {
            m_strings.shareRepeated(rows[i].track.raw);
            m_totalSeconds += TrackListSummary::durationOf(rows[i].track) - TrackListSummary::durationOf(m_rows[i].track);
            m_rows[i].track = std::move(rows[i].track);
        }
        Q_EMIT dataChanged(index(0), index(int(same) - 1));
        Q_EMIT footerChanged();
    }
    rows.remove(0, same);
    insertRowsAt(int(m_rows.size()), std::move(rows));
}

void TrackListModel::insertRowsAt(int at, QList<Row> rows)
{
    if (rows.isEmpty() || at < 0 || at > m_rows.size())
        return;
    const bool atEnd = at == m_rows.size();
    for (Row &r : rows) {
        m_strings.shareRepeated(r.track.raw);
        m_strings.share(r.key);
    }
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    for (const Row &r : rows)
        m_totalSeconds += TrackListSummary::durationOf(r.track);
    if (atEnd) {
        m_rows.append(std::move(rows));
        indexAppended(at);
    } else {
        m_rows.insert(at, rows.size(), Row{});
        std::move(rows.begin(), rows.end(), m_rows.begin() + at);
        rebuildIndex();
    }
    endInsertRows();
    Q_EMIT footerChanged();
}

void TrackListModel::removeRowsAt(int first, int count)
{
    if (count <= 0 || first < 0 || first + count > m_rows.size())
        return;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.remove(first, count);
    m_totalSeconds = 0;
    for (const Row &r : std::as_const(m_rows))
        m_totalSeconds += TrackListSummary::durationOf(r.track);
    rebuildIndex();
    endRemoveRows();
    Q_EMIT footerChanged();
}

const TrackListModel::Row *TrackListModel::rowAt(int row) const
{
    return validRow(row) ? &m_rows.at(row) : nullptr;
}

const TrackMetadata *TrackListModel::trackAt(int row) const
{
    return validRow(row) ? &m_rows.at(row).track : nullptr;
}

QList<TrackMetadata> TrackListModel::tracks() const
{
    QList<TrackMetadata> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.track);
    return out;
}

QString TrackListModel::itemIdAt(int row) const
{
    return validRow(row) ? m_rows.at(row).track.raw.Id : QString();
}

QString TrackListModel::footerText() const
{
    return TrackListSummary::summaryText(m_rows.size(), m_totalSeconds);
}

// ---- session: engine and store -------------------------------------------------------------------

void TrackListModel::sessionChanged()
{
    for (const auto &c : std::as_const(m_sessionConnections))
        disconnect(c);
    m_sessionConnections.clear();
    m_statuses.clear();
    m_pendingStatuses.clear();
    m_engine = nullptr;
    m_store.reset();

    if (UserContext *ctx = userContext()) {
        m_engine = ctx->enginePointer();
        m_store = ctx->downloader();
        if (m_engine) {
            m_sessionConnections << connect(m_engine, &PlaybackEngine::playlistChanged, this, &TrackListModel::updateCurrent)
                                 << connect(m_engine, &PlaybackEngine::isPlayingChanged, this, &TrackListModel::updateCurrent);
        }
        if (m_store) {
            m_sessionConnections << connect(m_store->statusPublisher(), &DownloadStatusPublisher::statusPublished, this,
                                            &TrackListModel::onStatusPublished);
        }
    }
    updateCurrent();
    notifyAllRows({DownloadMarkRole, ArtworkUrlRole});
}

void TrackListModel::updateCurrent()
{
    QString current;
    bool playing = false;
    if (m_engine) {
        if (const Playlist *queue = m_engine->playlist()) {
            if (const Playlist::Entry *entry = queue->current())
                current = entry->itemId();
        }
        playing = m_engine->isPlaying();
    }
    const QList<int> roles{IsCurrentRole, IsPlayingRole};
    if (current != m_currentTrackId) {
        const QString previous = m_currentTrackId;
        m_currentTrackId = current;
        m_enginePlaying = playing;
        notifyRowsOf(previous, roles);
        notifyRowsOf(current, roles);
    } else if (playing != m_enginePlaying) {
        m_enginePlaying = playing;
        notifyRowsOf(current, roles);
    }
}

bool TrackListModel::isCurrentRow(int row) const
{
    return validRow(row) && !m_currentTrackId.isEmpty() && m_rows.at(row).track.raw.Id == m_currentTrackId;
}

DownloadStatus::Kind TrackListModel::downloadStatusAt(int row) const
{
    if (!validRow(row))
        return DownloadStatus::Kind::notStarted;
    const auto it = m_statuses.constFind(m_rows.at(row).track.raw.Id);
    return it == m_statuses.constEnd() ? DownloadStatus::Kind::notStarted : it->status.kind();
}

void TrackListModel::onStatusPublished(const QString &trackId, const DownloadStatus &status)
{
    if (rowsOf(trackId).isEmpty())
        return;
    StatusSlot &slot = m_statuses[trackId];
    slot.status = status;
    slot.known = true;
    ++slot.sequence;
    notifyRowsOf(trackId, {DownloadMarkRole});
}

void TrackListModel::rowAppeared(int row)
{
    if (!validRow(row) || !m_store)
        return;
    const QString id = itemIdAt(row);
    const StatusSlot slot = m_statuses.value(id);
    if (slot.known || m_pendingStatuses.contains(id))
        return;
    m_pendingStatuses.insert(id, slot.sequence);
    if (!m_statusTimer.isActive())
        m_statusTimer.start();
}

void TrackListModel::resolvePendingStatuses()
{
    const QHash<QString, quint64> pending = std::exchange(m_pendingStatuses, {});
    if (!m_store)
        return;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        StatusSlot &slot = m_statuses[it.key()];
        if (slot.sequence != it.value())
            continue; // a newer status was published after the question
        slot.status = m_store->downloadStatus(it.key());
        slot.known = true;
        notifyRowsOf(it.key(), {DownloadMarkRole});
    }
}

// ---- actions -----------------------------------------------------------------------------------

bool TrackListModel::hasCustomPlay(int) const
{
    return false;
}

void TrackListModel::customPlay(int) {}

bool TrackListModel::canRemove(int) const
{
    return false;
}

void TrackListModel::remove(int) {}

void TrackListModel::handleTap(int row)
{
    if (!validRow(row) || !m_engine)
        return;
    if (isCurrentRow(row)) {
        if (m_engine->isPlaying())
            m_engine->pause();
        else
            m_engine->resume();
        return;
    }
    if (hasCustomPlay(row)) {
        customPlay(row);
        return;
    }
    const QList<int> positions = rowsOf(itemIdAt(row));
    if (positions.isEmpty())
        return;
    m_engine->play(tracks(), positions.first(), std::nullopt);
}

void TrackListModel::playOnly(int row)
{
    if (const TrackMetadata *t = trackAt(row); t && m_engine)
        m_engine->play({*t}, 0, std::nullopt);
}

void TrackListModel::toggleFavorite(int row)
{
    FavoritesState *state = favorites();
    const TrackMetadata *t = trackAt(row);
    if (!state || !t)
        return;
    const QString id = t->raw.Id;
    const QString title = titleOf(*t);
    QPointer<UserContext> ctx(userContext());
    state->toggle(id, t->isFavorite(), title, [ctx, id, title] {
        if (!ctx || !ctx->autoDownloadFavoritedTrack() || !ctx->downloader())
            return;
        downloadTrack(ctx, ctx->downloader(), id, ctx->offlineDownloadQuality(), title);
    });
}

void TrackListModel::download(int row)
{
    UserContext *ctx = userContext();
    const TrackMetadata *t = trackAt(row);
    if (!ctx || !t || !ctx->downloader())
        return;
    downloadTrack(QPointer<UserContext>(ctx), ctx->downloader(), t->raw.Id, ctx->offlineDownloadQuality(), titleOf(*t));
}

void TrackListModel::removeDownload(int row)
{
    UserContext *ctx = userContext();
    const TrackMetadata *t = trackAt(row);
    if (!ctx || !t || !ctx->downloader())
        return;
    try {
        ctx->downloader()->deleteDownload(t->raw.Id);
    } catch (...) {
        ActionNotices::postFailure(ctx, tr("The download of “%1” could not be removed").arg(titleOf(*t)),
                                   std::current_exception());
    }
}

void TrackListModel::goToArtist(int row, const QString &artistId)
{
    UserContext *ctx = userContext();
    if (!validRow(row) || !ctx || artistId.isEmpty())
        return;
    Q_EMIT artistTapped(row);
    openArtist(QPointer<UserContext>(ctx), ctx->client(), artistId);
}

QVariantList TrackListModel::menuEntries(int row) const
{
    const TrackMetadata *t = trackAt(row);
    if (!t)
        return {};
    return toVariantList(trackRowMenu(*t, data(index(row), IsFavoriteRole).toBool(), downloadStatusAt(row), canRemove(row)));
}

QVariantList TrackListModel::carouselMenuEntries(int row) const
{
    return validRow(row) ? toVariantList(carouselRowMenu()) : QVariantList();
}

void TrackListModel::trigger(int row, const QString &action, const QString &argument)
{
    const TrackMetadata *t = trackAt(row);
    UserContext *ctx = userContext();
    if (!t || !ctx)
        return;
    const TrackMetadata track = *t; // the actions below may edit the rows
    namespace A = MenuActions;
    if (action == A::play)
        playOnly(row);
    else if (action == A::playNext)
        ctx->engine().playNext({track});
    else if (action == A::playLater)
        ctx->engine().playLater({track});
    else if (action == A::instantMix)
        LibraryActions::instantMix(*ctx, track.raw.Id, titleOf(track));
    else if (action == A::removeFromQueue && canRemove(row))
        remove(row);
    else if (action == A::goToArtist)
        goToArtist(row, argument);
    else if (action == A::favorite)
        toggleFavorite(row);
    else if (action == A::download)
        download(row);
    else if (action == A::removeDownload)
        removeDownload(row);
}

} // namespace lirra
