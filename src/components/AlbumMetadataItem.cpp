#include "AlbumMetadataItem.h"

#include "LibraryActions.h"

#include "downloads/JellyfinDownloadManager.h"
#include "model/ModelText.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

QCoro::Task<QList<TrackMetadata>> fetchAlbum(JellyfinClient client, AlbumMetadata album)
{
    const BaseItemDtoQueryResult page = co_await client.getAlbumTracks(album.raw.Id);
    co_return LibraryActions::tracksOf(page.Items, album);
}

QCoro::Task<QStringList> fetchTrackIds(JellyfinClient client, QString albumId)
{
    const BaseItemDtoQueryResult page = co_await client.getAlbumTracks(albumId);
    QStringList ids;
    ids.reserve(page.Items.size());
    for (const BaseItemDto &item : page.Items)
        ids.append(item.Id);
    co_return ids;
}

QCoro::Task<void> downloadAlbum(std::shared_ptr<JellyfinDownloadManager> store, QString albumId, DownloadQuality quality)
{
    const BaseItemDtoQueryResult page = co_await store->jellyfinClient().getAlbumTracks(albumId);
    co_await store->downloadAlbumTracks(page.Items, quality, albumId);
}

void queueAlbum(UserContext &ctx, const AlbumMetadataItem &item, LibraryActions::Queueing how)
{
    const AlbumMetadata album = item.album;
    LibraryActions::queue(ctx, [album](JellyfinClient client) { return fetchAlbum(std::move(client), album); }, how,
                          item.title());
}

} // namespace

QString AlbumMetadataItem::title() const
{
    return album.raw.Name.value_or(unknownLabel());
}

QString AlbumMetadataItem::subtitle() const
{
    if (showArtistAsSubTitle)
        return album.raw.AlbumArtist.value_or(unknownLabel());
    return album.raw.ProductionYear ? QString::number(*album.raw.ProductionYear) : QStringLiteral("-");
}

void AlbumMetadataItem::play(UserContext &userCtx) const
{
    queueAlbum(userCtx, *this, LibraryActions::Queueing::play);
}

void AlbumMetadataItem::shuffle(UserContext &userCtx) const
{
    queueAlbum(userCtx, *this, LibraryActions::Queueing::shuffle);
}

void AlbumMetadataItem::playNext(UserContext &userCtx) const
{
    queueAlbum(userCtx, *this, LibraryActions::Queueing::playNext);
}

void AlbumMetadataItem::playLater(UserContext &userCtx) const
{
    queueAlbum(userCtx, *this, LibraryActions::Queueing::playLater);
}

void AlbumMetadataItem::download(UserContext &userCtx) const
{
    const QString id = album.raw.Id;
    LibraryActions::download(
        userCtx,
        [id](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) {
            return downloadAlbum(std::move(store), id, quality);
        },
        title());
}

void AlbumMetadataItem::didFavorite(UserContext &userCtx) const
{
    if (userCtx.autoDownloadFavoritedAlbum())
        download(userCtx);
}

QCoro::Task<QStringList> AlbumMetadataItem::getTrackIds(UserContext &userCtx) const
{
    return fetchTrackIds(userCtx.client(), album.raw.Id);
}

} // namespace lirra
