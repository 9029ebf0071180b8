#include "EditPlaylistPageViewModel.h"

#include "components/ActionNotices.h"
#include "model/ModelText.h"
#include "session/PagedListLoader.h"
#include "session/Routes.h"
#include "session/UserContext.h"

namespace lirra {

EditPlaylistPageViewModel::EditPlaylistPageViewModel(QObject *parent) : QObject(parent) {}

EditPlaylistPageViewModel::~EditPlaylistPageViewModel() = default;

void EditPlaylistPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    Q_EMIT userContextChanged();
}

QObject *EditPlaylistPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void EditPlaylistPageViewModel::setUserContextObject(QObject *object)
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

    QList<TrackMetadata> entries;
    entries.reserve(page->Items.size());
    for (BaseItemDto &item : page->Items)
        entries.append(TrackMetadata{std::nullopt, std::move(item), std::nullopt});
    m_hiddenEntryCount = int(std::max<qint64>(0, page->TotalRecordCount - entries.size()));
    m_entries.setEntries(std::move(entries));
    m_pendingEdits.clear();
    Q_EMIT pendingEditsChanged();
    setIsPublic(settings->OpenAccess.value_or(false));
    m_loaded = true;
    Q_EMIT busyChanged();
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

    // Edits are not made while saving (canEdit is off), so the list is stable.
    while (!m_pendingEdits.isEmpty()) {
        const PlaylistEdit edit = m_pendingEdits.first();
        try {
            if (edit.kind == PlaylistEdit::Kind::move) {
                auto move = client.movePlaylistItem(id, edit.playlistItemId, edit.toIndex);
                co_await std::move(move);
            } else {
                auto remove = client.removeFromPlaylist(id, edit.playlistItemId);
                co_await std::move(remove);
            }
        } catch (...) {
            if (!self)
                co_return false;
            fail(QString(), std::current_exception());
            co_return endWith(false);
        }
        if (!self)
            co_return false;
        // The server has it: a later Save must not send it again.
        m_pendingEdits.removeFirst();
        Q_EMIT pendingEditsChanged();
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
