#include "OfflineDetailViewModel.h"
#include "OfflineLibrary.h"

#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"

#include <QRandomGenerator>

#include <algorithm>

namespace lirra {

OfflineDetailViewModel::OfflineDetailViewModel(QObject *parent)
    : QObject(parent), m_tracks(new OfflineTrackListModel(this))
{
}

UserContext *OfflineDetailViewModel::userContextObject() const
{
    return m_userCtx;
}

void OfflineDetailViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (ctx == m_userCtx)
        return;
    disconnect(m_indexConnection);
    m_userCtx = ctx;
    m_tracks->setUserContext(ctx);
    if (ctx && ctx->downloader())
        m_indexConnection = connect(ctx->downloader().get(), &JellyfinDownloadManager::indexChanged, this,
                                    &OfflineDetailViewModel::reload);
    reload();
    Q_EMIT userContextChanged();
}

void OfflineDetailViewModel::setRoute(const QVariant &route)
{
    m_route = route;
    m_hasRoute = route.canConvert<Route>() && takeRoute(route.value<Route>());
    reload();
    Q_EMIT routeChanged();
}

void OfflineDetailViewModel::reload()
{
    const std::shared_ptr<JellyfinDownloadManager> store = m_userCtx ? m_userCtx->downloader() : nullptr;
    if (!store || !m_hasRoute) {
        m_tracks->setOfflineTracks({});
        m_artworkUrl = QUrl();
    } else {
        m_tracks->setOfflineTracks(loadTracks(*store));
        m_artworkUrl = loadArtwork(*store).value_or(QUrl());
    }
    Q_EMIT contentChanged();
}

QString OfflineDetailViewModel::detailText() const
{
    QStringList parts;
    if (const std::optional<qint64> y = year(); y && *y > 0)
        parts << QString::number(*y);
    const QString footer = m_tracks->footerText();
    if (!footer.isEmpty())
        parts << footer;
    return parts.join(QStringLiteral(" • "));
}

void OfflineDetailViewModel::play()
{
    if (m_userCtx && canPlay())
        m_userCtx->engine().play(m_tracks->playableTracks(), 0, std::nullopt);
}

void OfflineDetailViewModel::shuffle()
{
    if (!m_userCtx || !canPlay())
        return;
    QList<TrackMetadata> tracks = m_tracks->playableTracks();
    std::shuffle(tracks.begin(), tracks.end(), *QRandomGenerator::global());
    m_userCtx->engine().play(tracks, 0, std::nullopt);
}

// ---- album -------------------------------------------------------------------------------------

QString OfflineAlbumDetailViewModel::title() const
{
    return OfflineLibrary::titleOr(m_album.raw.Name.value_or(QString()));
}

QString OfflineAlbumDetailViewModel::subtitle() const
{
    return OfflineLibrary::titleOr(m_album.raw.AlbumArtist.value_or(QString()));
}

bool OfflineAlbumDetailViewModel::takeRoute(const Route &route)
{
    const auto *wrapper = std::get_if<OfflineAlbumDetailWrapper>(&route);
    if (!wrapper)
        return false;
    m_album = wrapper->album;
    m_albumId = wrapper->albumId;
    return true;
}

QList<TrackMetadata> OfflineAlbumDetailViewModel::loadTracks(const JellyfinDownloadManager &store)
{
    return OfflineLibrary::tracks(store, OfflineLibrary::albumRecords(store, m_albumId));
}

std::optional<QUrl> OfflineAlbumDetailViewModel::loadArtwork(const JellyfinDownloadManager &store)
{
    if (m_albumId.isEmpty() || m_albumId == QLatin1String("unknown"))
        return std::nullopt;
    return store.localArtworkURL(m_albumId);
}

std::optional<qint64> OfflineAlbumDetailViewModel::year() const
{
    return m_album.raw.ProductionYear;
}

// ---- playlist ----------------------------------------------------------------------------------

QString OfflinePlaylistDetailViewModel::title() const
{
    return OfflineLibrary::titleOr(m_playlist.name);
}

bool OfflinePlaylistDetailViewModel::takeRoute(const Route &route)
{
    const auto *wrapper = std::get_if<OfflinePlaylistDetailWrapper>(&route);
    if (!wrapper)
        return false;
    m_playlist = wrapper->playlist;
    return true;
}

QList<TrackMetadata> OfflinePlaylistDetailViewModel::loadTracks(const JellyfinDownloadManager &store)
{
    // The stored record as it is now (the route holds the one the page was opened with).
    const auto now = store.metadataIndex().playlists.constFind(m_playlist.playlistId);
    if (now != store.metadataIndex().playlists.constEnd())
        m_playlist = *now;
    else
        return {};
    return OfflineLibrary::tracks(store, store.downloadedTracks(m_playlist));
}

std::optional<QUrl> OfflinePlaylistDetailViewModel::loadArtwork(const JellyfinDownloadManager &store)
{
    return OfflineLibrary::playlistArtworkURL(store, m_playlist.playlistId);
}

} // namespace lirra
