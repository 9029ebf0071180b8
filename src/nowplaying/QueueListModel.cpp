#include "QueueListModel.h"

#include "TrackActions.h"

#include "components/ActionNotices.h"
#include "components/FavoritesState.h"
#include "components/LibraryActions.h"
#include "components/LibraryMenus.h"
#include "downloads/JellyfinDownloadManager.h"
#include "model/Format.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackTime.h"
#include "session/UserContext.h"

#include <QCoreApplication>

namespace lirra {

QueueListModel::QueueListModel(QObject *parent) : KeyedListModel(parent) {}

UserContext *QueueListModel::userContextObject() const
{
    return m_userContext;
}

void QueueListModel::setUserContextObject(UserContext *context)
{
    auto *ctx = qobject_cast<UserContext *>(context);
    if (ctx == m_userContext)
        return;
    disconnect(m_favoriteConnection);
    m_userContext = ctx;
    // A flip anywhere in the session shows on every row of the item.
    if (FavoritesState *favorites = FavoritesState::of(ctx)) {
        m_favoriteConnection = connect(favorites, &FavoritesState::favoriteChanged, this, [this](const QString &itemId) {
            for (qsizetype i = 0; i < m_rows.size(); ++i) {
                if (m_rows.at(i).track->raw.Id == itemId)
                    Q_EMIT dataChanged(index(int(i)), index(int(i)), {IsFavoriteRole});
            }
        });
    }
    if (ctx)
        setEngine(&ctx->engine());
    else
        Q_EMIT engineChanged();
}

PlaybackEngine *QueueListModel::engineObject() const
{
    return m_engine;
}

void QueueListModel::setEngineObject(PlaybackEngine *engine)
{
    setEngine(qobject_cast<PlaybackEngine *>(engine));
}

void QueueListModel::setEngine(PlaybackEngine *engine)
{
    if (engine == m_engine)
        return;
    if (m_engine)
        m_engine->disconnect(this);
    m_engine = engine;
    if (m_engine)
        connect(m_engine, &PlaybackEngine::playlistChanged, this, &QueueListModel::refresh);
    refresh();
    Q_EMIT engineChanged();
}

void QueueListModel::refresh()
{
    QList<Row> next;
    QList<Playlist::Store> stores;
    const Playlist *queue = m_engine ? m_engine->playlist() : nullptr;
    if (queue && queue->hasCurrent()) {
        const auto &entries = queue->entries();
        const qsizetype current = queue->index();
        const QString &currentItem = entries.at(current).itemId();
        const size_t currentHash = entries.at(current).idHash;
        next.reserve(entries.size() - current);
        for (qsizetype i = current; i < entries.size(); ++i) {
            const Playlist::Entry &e = entries.at(i);
            next.append(Row{e.id, e.track, i == current, e.idHash == currentHash && e.itemId() == currentItem});
        }
        stores = queue->stores();
    }
    const bool hadCurrent = hasCurrentTrack();
    const int hadUpNext = upNextCount();
    // The new stores are taken before the rows change: rows still shown point into the old ones
    // until they are replaced.
    QList<Playlist::Store> old = std::move(m_stores);
    m_stores = stores;
    applyRows<Row, QUuid>(
        m_rows, std::move(next), [](const Row &r) { return r.id; },
        [](const Row &a, const Row &b) {
            return a.track == b.track && a.nowPlaying == b.nowPlaying && a.currentTrack == b.currentTrack;
        });
    old.clear();

    // Selections of rows that left the list, or moved to Now Playing, are dropped.
    QSet<QUuid> kept;
    for (const Row &r : std::as_const(m_rows)) {
        if (!r.nowPlaying && m_selected.contains(r.id))
            kept.insert(r.id);
    }
    if (kept.size() != m_selected.size()) {
        m_selected = kept;
        Q_EMIT selectionChanged();
    }
    if (hadCurrent != hasCurrentTrack() || hadUpNext != upNextCount() || lastNotices().reset
        || lastNotices().moves || lastNotices().inserts || lastNotices().removes)
        Q_EMIT rowsChanged();
}

int QueueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    const TrackMetadata &track = *row.track;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return track.raw.Name.value_or(QCoreApplication::translate("QueueList", "Unknown"));
    case EntryIdRole:
        return Playlist::idText(row.id);
    case TrackIdRole:
        return track.raw.Id;
    case ArtistRole:
        return track.artistName();
    case AlbumRole:
        return track.albumName();
    case DurationTextRole:
        return formatTime(playback::ticksToSeconds(track.raw.RunTimeTicks));
    case SectionRole:
        return row.nowPlaying ? QStringLiteral("nowPlaying") : QStringLiteral("upNext");
    case IsNowPlayingRole:
        return row.nowPlaying;
    case IsCurrentTrackRole:
        return row.currentTrack;
    case IsFavoriteRole: {
        const FavoritesState *favorites = FavoritesState::of(m_userContext);
        return favorites ? favorites->isFavorite(track.raw.Id, track.isFavorite()) : track.isFavorite();
    }
    case SelectedRole:
        return m_selected.contains(row.id);
    case ArtworkUrlRole: {
        std::optional<QUrl> url;
        if (m_userContext)
            url = track.artworkURL(m_userContext->client(), ArtworkSize);
        else if (m_engine && m_engine->client())
            url = track.artworkURL(*m_engine->client(), ArtworkSize);
        return url.value_or(QUrl());
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueListModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},       {TrackIdRole, "trackId"},         {TitleRole, "title"},
        {ArtistRole, "artist"},         {AlbumRole, "album"},             {DurationTextRole, "durationText"},
        {SectionRole, "section"},       {IsNowPlayingRole, "isNowPlaying"}, {IsCurrentTrackRole, "isCurrentTrack"},
        {IsFavoriteRole, "isFavorite"}, {SelectedRole, "selected"},           {ArtworkUrlRole, "artworkUrl"},
    };
}

QUuid QueueListModel::parseId(const QString &text)
{
    return QUuid::fromString(text);
}

QUuid QueueListModel::entryIdAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : QUuid();
}

int QueueListModel::rowOf(const QUuid &entryId) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == entryId)
            return int(i);
    }
    return -1;
}

void QueueListModel::activate(const QString &entryId)
{
    if (!m_engine)
        return;
    const int row = rowOf(parseId(entryId));
    if (row < 0)
        return;
    if (m_rows.at(row).currentTrack) {
        if (m_engine->isPlaying())
            m_engine->pause();
        else
            m_engine->resume();
        return;
    }
    m_engine->playUpNext(m_rows.at(row).id);
}

void QueueListModel::remove(const QString &entryId)
{
    if (m_engine)
        m_engine->removeUpNext(QList<QUuid>{parseId(entryId)});
}

void QueueListModel::move(const QString &entryId, const QString &beforeEntryId)
{
    if (!m_engine)
        return;
    std::optional<QUuid> before;
    if (!beforeEntryId.isEmpty())
        before = parseId(beforeEntryId);
    m_engine->moveUpNext(QList<QUuid>{parseId(entryId)}, before);
}

bool QueueListModel::moveRow(int from, int to)
{
    const int first = hasCurrentTrack() ? 1 : 0;
    if (from < first || from >= m_rows.size() || to < first || to >= m_rows.size() || from == to)
        return false;
    const QString id = Playlist::idText(m_rows.at(from).id);
    // Moving down it lands behind the row now at `to`; moving up, in front of it.
    const int beforeRow = to > from ? to + 1 : to;
    move(id, beforeRow < m_rows.size() ? Playlist::idText(m_rows.at(beforeRow).id) : QString());
    return true;
}

void QueueListModel::moveUp(const QString &entryId)
{
    const int row = rowOf(parseId(entryId));
    moveRow(row, row - 1);
}

void QueueListModel::moveDown(const QString &entryId)
{
    const int row = rowOf(parseId(entryId));
    if (row >= 0)
        moveRow(row, row + 1);
}

QVariantList QueueListModel::menuEntries(const QString &entryId) const
{
    const int row = rowOf(parseId(entryId));
    if (row < 0)
        return {};
    const TrackMetadata &track = *m_rows.at(row).track;
    // Downloaded or not, as the store knows it now; the menu is built when it opens.
    DownloadStatus::Kind status = DownloadStatus::Kind::notStarted;
    if (m_userContext && m_userContext->downloader()) {
        try {
            m_userContext->downloader()->localFileURL(track.raw.Id);
            status = DownloadStatus::Kind::completed;
        } catch (...) {
        }
    }
    return toVariantList(trackRowMenu(track, data(index(row), IsFavoriteRole).toBool(), status, !m_rows.at(row).nowPlaying));
}

void QueueListModel::trigger(const QString &entryId, const QString &action, const QString &argument)
{
    const int row = rowOf(parseId(entryId));
    UserContext *ctx = m_userContext;
    if (row < 0 || !m_engine)
        return;
    const TrackMetadata track = *m_rows.at(row).track; // the actions below may change the queue
    const QString title = track.raw.Name.value_or(QCoreApplication::translate("QueueList", "Unknown"));
    namespace A = MenuActions;
    if (action == A::play)
        activate(entryId);
    else if (action == A::playNext)
        m_engine->playNext({track});
    else if (action == A::playLater)
        m_engine->playLater({track});
    else if (action == A::removeFromQueue)
        remove(entryId);
    else if (action == A::addToPlaylist)
        Q_EMIT addToPlaylistRequested({track.raw.Id});
    else if (!ctx)
        return;
    else if (action == A::instantMix)
        LibraryActions::instantMix(*ctx, track.raw.Id, title);
    else if (action == A::favorite)
        toggleTrackFavorite(ctx, track, title);
    else if (action == A::goToArtist)
        openItemPage(ctx, argument, false, {});
    else if (action == A::download && ctx->downloader()) {
        const QString id = track.raw.Id;
        LibraryActions::download(
            *ctx,
            [id](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) -> QCoro::Task<void> {
                co_await store->download(id, quality);
            },
            title);
    } else if (action == A::removeDownload && ctx->downloader()) {
        try {
            ctx->downloader()->deleteDownload(track.raw.Id);
        } catch (...) {
            ActionNotices::postFailure(ctx, tr("The download of “%1” could not be removed").arg(title), std::current_exception());
        }
    }
}

void QueueListModel::setSelected(const QString &entryId, bool selected)
{
    const QUuid id = parseId(entryId);
    const int row = rowOf(id);
    if (row < 0 || m_rows.at(row).nowPlaying || m_selected.contains(id) == selected)
        return;
    if (selected)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    Q_EMIT selectionChanged();
}

void QueueListModel::toggleSelected(const QString &entryId)
{
    setSelected(entryId, !isSelected(entryId));
}

bool QueueListModel::isSelected(const QString &entryId) const
{
    return m_selected.contains(parseId(entryId));
}

void QueueListModel::clearSelection()
{
    if (m_selected.isEmpty())
        return;
    const QSet<QUuid> was = std::exchange(m_selected, {});
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (was.contains(m_rows.at(i).id))
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {SelectedRole});
    }
    Q_EMIT selectionChanged();
}

void QueueListModel::removeSelected()
{
    if (!m_engine || m_selected.isEmpty())
        return;
    QList<QUuid> ids;
    for (const Row &r : std::as_const(m_rows)) {
        if (m_selected.contains(r.id))
            ids.append(r.id);
    }
    m_engine->removeUpNext(ids);
}

} // namespace lirra
