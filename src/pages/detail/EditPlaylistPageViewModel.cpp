#include "EditPlaylistPageViewModel.h"

#include "components/ActionNotices.h"
#include "model/ModelText.h"
#include "session/PagedListLoader.h"
#include "session/Routes.h"
#include "session/UserContext.h"

#include <QSet>

namespace lirra {

namespace {

PlaylistSaveEntry saveEntryOf(const BaseItemDto &item)
{
    return {item.PlaylistItemId.value_or(QString()), item.Id, item.Name.value_or(unknownLabel())};
}

QList<PlaylistSaveEntry> saveEntriesOf(const QList<BaseItemDto> &items)
{
    QList<PlaylistSaveEntry> out;
    out.reserve(items.size());
    for (const BaseItemDto &item : items)
        out.append(saveEntryOf(item));
    return out;
}

QStringList entryIdsOf(const QList<PlaylistSaveEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.entryId);
    return out;
}

// The whole playlist, page by page until a short page (its total is not trusted).
QCoro::Task<QList<BaseItemDto>> readWholePlaylist(JellyfinClient client, QString playlistId, int pageSize)
{
    QList<BaseItemDto> out;
    for (;;) {
        const int start = int(out.size());
        auto request = client.getPlaylistItems(playlistId, start, pageSize);
        BaseItemDtoQueryResult page = co_await std::move(request);
        const qsizetype received = page.Items.size();
        out.append(std::move(page.Items));
        if (received < pageSize)
            break;
    }
    co_return out;
}

// The added entries under the ids the server gave them (a server with entry ids of its own
// gives a new one to a song added again).
void adoptAddedIds(QList<PlaylistSaveEntry> &target, const QStringList &added, const QList<PlaylistSaveEntry> &server)
{
    QSet<QString> serverIds;
    for (const auto &e : server)
        serverIds.insert(e.entryId);
    QSet<QString> targetIds;
    for (const auto &e : target)
        targetIds.insert(e.entryId);
    QSet<QString> taken;
    for (auto &e : target) {
        if (serverIds.contains(e.entryId) || !added.contains(e.itemId))
            continue;
        for (const auto &s : server) {
            if (s.itemId == e.itemId && !targetIds.contains(s.entryId) && !taken.contains(s.entryId)) {
                taken.insert(s.entryId);
                e.entryId = s.entryId;
                break;
            }
        }
    }
}

QString cannotHoldText(const QString &title)
{
    if (title.isEmpty())
        return EditPlaylistPageViewModel::tr("The server cannot hold the list in this order. Nothing was saved.");
    return EditPlaylistPageViewModel::tr(
               "The server cannot tell the copies of “%1” apart, so it cannot hold the list as shown. "
               "Nothing was saved: remove every copy of it, or leave its copies where they were.")
        .arg(title);
}

// Empty when the server's list is the target; else what differs, first place first.
QString differenceText(const QList<PlaylistSaveEntry> &server, const QList<PlaylistSaveEntry> &target)
{
    const qsizetype common = std::min(server.size(), target.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (server.at(i).itemId != target.at(i).itemId)
            return EditPlaylistPageViewModel::tr("The server did not keep the list as shown: at place %1 it holds "
                                                 "“%2”, not “%3”. The list now shows what the "
                                                 "server holds.")
                .arg(i + 1)
                .arg(server.at(i).title, target.at(i).title);
    }
    if (server.size() != target.size())
        return EditPlaylistPageViewModel::tr("The server did not keep the list as shown: it holds %1 tracks, not %2. "
                                             "The list now shows what the server holds.")
            .arg(server.size())
            .arg(target.size());
    return {};
}

} // namespace

EditPlaylistPageViewModel::EditPlaylistPageViewModel(QObject *parent) : QObject(parent) {}

EditPlaylistPageViewModel::~EditPlaylistPageViewModel() = default;

void EditPlaylistPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    Q_EMIT userContextChanged();
}

UserContext *EditPlaylistPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void EditPlaylistPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QVariant EditPlaylistPageViewModel::route() const
{
    return QVariant::fromValue(Route(m_playlist));
}

void EditPlaylistPageViewModel::setRoute(const QVariant &route)
{
    const Route value = route.value<Route>();
    if (const auto *playlist = std::get_if<PlaylistMetadata>(&value))
        setPlaylist(*playlist);
}

void EditPlaylistPageViewModel::setPlaylist(PlaylistMetadata playlist)
{
    if (playlist.raw.Id == m_playlist.raw.Id)
        return;
    m_playlist = std::move(playlist);
    Q_EMIT routeChanged();
}

void EditPlaylistPageViewModel::setInitialName(const QString &name)
{
    if (m_initialName != name) {
        m_initialName = name;
        Q_EMIT initialNameChanged();
    }
    setName(name);
}

void EditPlaylistPageViewModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void EditPlaylistPageViewModel::setIsPublic(bool value)
{
    if (m_isPublic == value)
        return;
    m_isPublic = value;
    Q_EMIT isPublicChanged();
}

QString EditPlaylistPageViewModel::deleteQuestion() const
{
    return tr("Are you sure you want to delete '%1'?").arg(m_name);
}

QString EditPlaylistPageViewModel::nameToSend() const
{
    if (!m_name.isEmpty())
        return m_name; // sent as typed, blanks included
    if (!m_initialName.isEmpty())
        return m_initialName;
    return m_playlist.raw.Name.value_or(unknownLabel());
}

void EditPlaylistPageViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void EditPlaylistPageViewModel::fail(const QString &what, std::exception_ptr error)
{
    const QString reason = ActionNotices::errorText(error);
    PagedListLoaderBase::printLine(reason);
    setErrorText(what.isEmpty() ? reason : what + QLatin1Char(' ') + reason);
}

// ---- editing -----------------------------------------------------------------------------------

bool EditPlaylistPageViewModel::moveEntry(int from, int to)
{
    if (!canEdit())
        return false;
    const QString entryId = m_entries.entryIdAt(from);
    // An entry the server cannot be told about keeps its place, and so does every other row
    // relative to it (the list stays the server's).
    if (entryId.isEmpty() || !m_entries.moveRow(from, to))
        return false;
    m_pendingEdits.append({PlaylistEdit::Kind::move, entryId, to});
    Q_EMIT pendingEditsChanged();
    return true;
}

bool EditPlaylistPageViewModel::removeAt(int row)
{
    if (!canEdit())
        return false;
    const QString entryId = m_entries.entryIdAt(row);
    if (entryId.isEmpty() || !m_entries.removeRowAt(row))
        return false;
    m_pendingEdits.append({PlaylistEdit::Kind::remove, entryId, 0});
    Q_EMIT pendingEditsChanged();
    return true;
}

bool EditPlaylistPageViewModel::removeEntry(const QString &entryId)
{
    return removeAt(m_entries.rowOf(entryId));
}

// ---- loading -----------------------------------------------------------------------------------

void EditPlaylistPageViewModel::load()
{
    auto task = loadAndWait();
    Q_UNUSED(task);
}

QCoro::Task<void> EditPlaylistPageViewModel::loadAndWait()
{
    if (m_loading || m_saving || m_deleting)
        co_return;
    co_await runLoad();
}

QCoro::Task<void> EditPlaylistPageViewModel::runLoad()
{
    QPointer<EditPlaylistPageViewModel> self(this);
    if (!m_userCtx || m_playlist.raw.Id.isEmpty())
        co_return;
    const JellyfinClient client = m_userCtx->client();
    const QString id = m_playlist.raw.Id;
    m_loading = true;
    setErrorText({});
    Q_EMIT busyChanged();

    // Both requests run at once; each is awaited to its end, so neither outlives the other's
    // failure unseen.
    auto entriesRequest = client.getPlaylistItems(id, 0, entryLimit);
    auto settingsRequest = client.getPlaylist(id);
    std::optional<BaseItemDtoQueryResult> page;
    std::optional<PlaylistDto> settings;
    std::exception_ptr error;
    try {
        page = co_await std::move(entriesRequest);
    } catch (...) {
        error = std::current_exception();
    }
    try {
        settings = co_await std::move(settingsRequest);
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (!self)
        co_return;
    m_loading = false;
    if (error) {
        fail(tr("The playlist could not be loaded."), error);
        Q_EMIT busyChanged();
        co_return;
    }

    const qsizetype shown = page->Items.size();
    showServerEntries(std::move(page->Items));
    m_hiddenEntryCount = int(std::max<qint64>(0, page->TotalRecordCount - shown));
    setIsPublic(settings->OpenAccess.value_or(false));
    m_loaded = true;
    Q_EMIT busyChanged();
}

void EditPlaylistPageViewModel::showServerEntries(QList<BaseItemDto> items)
{
    if (items.size() > entryLimit)
        items.resize(entryLimit);
    m_loadedEntries = saveEntriesOf(items);
    QList<TrackMetadata> entries;
    entries.reserve(items.size());
    for (BaseItemDto &item : items)
        entries.append(TrackMetadata{std::nullopt, std::move(item), std::nullopt});
    m_entries.setEntries(std::move(entries));
    m_pendingEdits.clear();
    Q_EMIT pendingEditsChanged();
}

QList<PlaylistSaveEntry> EditPlaylistPageViewModel::shownEntries() const
{
    QList<PlaylistSaveEntry> out;
    for (const TrackMetadata &t : m_entries.entries())
        out.append(saveEntryOf(t.raw));
    return out;
}

// ---- saving and deleting -------------------------------------------------------------------------

void EditPlaylistPageViewModel::save()
{
    auto task = saveAndWait();
    Q_UNUSED(task);
}

QCoro::Task<bool> EditPlaylistPageViewModel::saveAndWait()
{
    if (!canSave())
        co_return false;
    co_return co_await runSave();
}

QCoro::Task<bool> EditPlaylistPageViewModel::runSave()
{
    QPointer<EditPlaylistPageViewModel> self(this);
    if (!m_userCtx)
        co_return false;
    const JellyfinClient client = m_userCtx->client();
    const QString id = m_playlist.raw.Id;
    const QString name = nameToSend();
    const bool isPublic = m_isPublic;
    m_saving = true;
    setErrorText({});
    Q_EMIT busyChanged();

    auto endWith = [&](bool ok) {
        m_saving = false;
        Q_EMIT busyChanged();
        return ok;
    };

    // What the server holds now, read once, and how to bring it to the editor's list; nothing is
    // sent when it cannot be done.
    std::optional<PlaylistSavePlan> plan;
    if (!m_pendingEdits.isEmpty()) {
        try {
            auto read = readWholePlaylist(client, id, readPageSize);
            const QList<BaseItemDto> server = co_await std::move(read);
            if (!self)
                co_return false;
            plan = PlaylistSavePlan::make(saveEntriesOf(server), m_loadedEntries, shownEntries());
        } catch (...) {
            if (!self)
                co_return false;
            fail(tr("The playlist could not be read before saving."), std::current_exception());
            co_return endWith(false);
        }
        if (plan->cannotHold) {
            setErrorText(cannotHoldText(*plan->cannotHold));
            co_return endWith(false);
        }
    }

    try {
        auto update = client.updatePlaylist(id, name, isPublic);
        co_await std::move(update);
    } catch (...) {
        if (!self)
            co_return false;
        fail(QString(), std::current_exception());
        co_return endWith(false);
    }
    if (!self)
        co_return false;
    if (!plan) {
        endWith(true);
        Q_EMIT saved(name);
        co_return true;
    }

    // Edits are not made while saving (canEdit is off), so the list is stable. A failure keeps
    // every edit: the next Save plans again from what the server then holds.
    QList<BaseItemDto> readBack;
    try {
        for (const QString &entryId : std::as_const(plan->removals)) {
            auto remove = client.removeFromPlaylist(id, entryId);
            co_await std::move(remove);
            if (!self)
                co_return false;
        }
        QList<PlaylistMove> moves = plan->moves;
        if (!plan->additions.isEmpty()) {
            auto add = client.addToPlaylist(id, plan->additions);
            co_await std::move(add);
            if (!self)
                co_return false;
            // The added entries' ids are the server's to give: read them, then plan the moves.
            auto read = readWholePlaylist(client, id, readPageSize);
            const QList<BaseItemDto> items = co_await std::move(read);
            const QList<PlaylistSaveEntry> now = saveEntriesOf(items);
            if (!self)
                co_return false;
            adoptAddedIds(plan->target, plan->additions, now);
            const auto replanned = PlaylistSavePlan::movesBetween(entryIdsOf(now), entryIdsOf(plan->target));
            moves = replanned.value_or(QList<PlaylistMove>{});
        }
        for (const PlaylistMove &move : std::as_const(moves)) {
            auto request = client.movePlaylistItem(id, move.entryId, move.index);
            co_await std::move(request);
            if (!self)
                co_return false;
        }
        // A server answers success whatever it did: only the playlist itself tells.
        auto read = readWholePlaylist(client, id, readPageSize);
        readBack = co_await std::move(read);
    } catch (...) {
        if (!self)
            co_return false;
        fail(QString(), std::current_exception());
        co_return endWith(false);
    }
    if (!self)
        co_return false;

    const QString difference = differenceText(saveEntriesOf(readBack), plan->target);
    const qsizetype total = readBack.size();
    showServerEntries(std::move(readBack));
    m_hiddenEntryCount = int(std::max<qsizetype>(0, total - m_entries.count()));
    if (!difference.isEmpty()) {
        setErrorText(difference);
        co_return endWith(false);
    }
    endWith(true);
    Q_EMIT saved(name);
    co_return true;
}

void EditPlaylistPageViewModel::deletePlaylist()
{
    auto task = deleteAndWait();
    Q_UNUSED(task);
}

QCoro::Task<bool> EditPlaylistPageViewModel::deleteAndWait()
{
    if (m_saving || m_deleting || !m_userCtx)
        co_return false;
    co_return co_await runDelete();
}

QCoro::Task<bool> EditPlaylistPageViewModel::runDelete()
{
    QPointer<EditPlaylistPageViewModel> self(this);
    const JellyfinClient client = m_userCtx->client();
    const QString id = m_playlist.raw.Id;
    m_deleting = true;
    setErrorText({});
    Q_EMIT busyChanged();
    std::exception_ptr error;
    try {
        auto request = client.deleteItem(id);
        co_await std::move(request);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return false;
    m_deleting = false;
    Q_EMIT busyChanged();
    if (error) {
        fail(QString(), error);
        co_return false;
    }
    // The page leaves on deleted(); then the playlist's pages leave the history.
    QPointer<UserContext> ctx = m_userCtx;
    Q_EMIT deleted();
    if (ctx)
        ctx->announceDeleted(id);
    co_return true;
}

} // namespace lirra
