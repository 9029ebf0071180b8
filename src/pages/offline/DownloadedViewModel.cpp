#include "DownloadedViewModel.h"
#include "OfflineAlbumMetadataItem.h"
#include "OfflineLibrary.h"
#include "OfflinePlaylistMetadataItem.h"

#include "downloads/JellyfinDownloadManager.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <algorithm>

namespace lirra {

namespace {

// What a tile shows and asks with; an index write that changes none of it (a track of another
// album, a lyric) leaves the grid as it is.
QString signatureOf(const ItemViewData &d)
{
    QString s = d.id() + QChar(1) + d.title() + QChar(1) + d.subtitle() + QChar(1);
    if (const auto *album = dynamic_cast<const OfflineAlbumMetadataItem *>(&d))
        s += QString::number(album->album.trackCount) + QChar(1) + album->artwork.value_or(QUrl()).toString();
    else if (const auto *playlist = dynamic_cast<const OfflinePlaylistMetadataItem *>(&d))
        s += playlist->playlist.trackIds.join(QChar(2)) + QChar(1) + playlist->artwork.value_or(QUrl()).toString();
    return s;
}

void replaceIfChanged(OfflineTileListModel *model, QList<TileListModel::Tile> tiles)
{
    bool same = model->rowCount() == tiles.size();
    for (int i = 0; same && i < tiles.size(); ++i)
        same = signatureOf(*model->tileAt(i)) == signatureOf(*tiles.at(i).data);
    if (!same)
        model->setTiles(std::move(tiles));
}

} // namespace

DownloadedViewModel::DownloadedViewModel(QObject *parent)
    : QObject(parent), m_albums(new OfflineTileListModel(this)), m_playlists(new OfflineTileListModel(this))
{
}

UserContext *DownloadedViewModel::userContextObject() const
{
    return m_userCtx;
}

void DownloadedViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (ctx == m_userCtx)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_userCtx = ctx;
    m_albums->setUserContext(ctx);
    m_playlists->setUserContext(ctx);
    if (ctx) {
        if (StoredSettings *s = ctx->settings())
            m_connections << connect(s, &StoredSettings::downloadsDisplayModeChanged, this,
                                     &DownloadedViewModel::displayModeChanged);
        if (const auto &store = ctx->downloader())
            m_connections << connect(store.get(), &JellyfinDownloadManager::indexChanged, this,
                                     &DownloadedViewModel::reload);
    }
    reload();
    Q_EMIT userContextChanged();
    Q_EMIT displayModeChanged();
}

StoredSettings *DownloadedViewModel::settings() const
{
    return m_userCtx ? m_userCtx->settings() : nullptr;
}

QString DownloadedViewModel::displayMode() const
{
    const StoredSettings *s = settings();
    return s ? s->downloadsDisplayModeName() : QStringLiteral("albums");
}

void DownloadedViewModel::setDisplayMode(const QString &mode)
{
    if (StoredSettings *s = settings())
        s->setDownloadsDisplayModeName(mode);
}

OfflineTileListModel *DownloadedViewModel::tiles() const
{
    return displayMode() == QLatin1String("playlists") ? m_playlists : m_albums;
}

void DownloadedViewModel::reload()
{
    const std::shared_ptr<JellyfinDownloadManager> store = m_userCtx ? m_userCtx->downloader() : nullptr;
    if (!store) {
        m_albums->clear();
        m_playlists->clear();
        return;
    }
    const DownloadMetadataIndex &index = store->metadataIndex();

    QList<TileListModel::Tile> albums;
    for (DownloadedAlbum &album : DownloadedAlbum::albums(index.tracks.values())) {
        std::optional<QUrl> art = album.albumId == QLatin1String("unknown") ? std::nullopt : store->localArtworkURL(album.albumId);
        albums << TileListModel::Tile{std::make_shared<OfflineAlbumMetadataItem>(std::move(album), std::move(art)), false};
    }
    replaceIfChanged(m_albums, std::move(albums));

    QList<DownloadedPlaylist> records = index.playlists.values();
    std::stable_sort(records.begin(), records.end(),
                     [](const DownloadedPlaylist &a, const DownloadedPlaylist &b) { return a.downloadDate > b.downloadDate; });
    QList<TileListModel::Tile> playlists;
    for (DownloadedPlaylist &p : records) {
        std::optional<QUrl> art = OfflineLibrary::playlistArtworkURL(*store, p.playlistId);
        playlists << TileListModel::Tile{std::make_shared<OfflinePlaylistMetadataItem>(std::move(p), std::move(art)), false};
    }
    replaceIfChanged(m_playlists, std::move(playlists));
}

void DownloadedViewModel::open(int row)
{
    if (!m_userCtx)
        return;
    const ItemViewData *d = tiles()->tileAt(row);
    if (const auto *album = dynamic_cast<const OfflineAlbumMetadataItem *>(d)) {
        pushToCurrentRouter(m_userCtx, OfflineAlbumDetailWrapper{AlbumMetadata{album->album.asBaseItem()}, album->album.albumId});
    } else if (const auto *playlist = dynamic_cast<const OfflinePlaylistMetadataItem *>(d)) {
        pushToCurrentRouter(m_userCtx, OfflinePlaylistDetailWrapper{playlist->playlist});
    }
}

} // namespace lirra
