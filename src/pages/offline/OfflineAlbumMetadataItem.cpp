#include "OfflineAlbumMetadataItem.h"
#include "OfflineLibrary.h"

#include "components/ActionNotices.h"
#include "components/LibraryActions.h"
#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

void queueAlbum(UserContext &ctx, const QString &albumId, const QString &title, LibraryActions::Queueing how)
{
    const std::weak_ptr<JellyfinDownloadManager> weak = ctx.downloader();
    LibraryActions::queue(
        ctx,
        [weak, albumId](JellyfinClient) -> QCoro::Task<QList<TrackMetadata>> {
            const std::shared_ptr<JellyfinDownloadManager> store = weak.lock();
            if (!store)
                co_return QList<TrackMetadata>();
            QList<TrackMetadata> tracks = OfflineLibrary::playable(*store, OfflineLibrary::tracks(*store, OfflineLibrary::albumRecords(*store, albumId)));
            if (tracks.isEmpty())
                throw Error(OfflineLibrary::tr("none of its songs is on this computer"));
            co_return tracks;
        },
        how, title);
}

} // namespace

QString OfflineAlbumMetadataItem::title() const
{
    return OfflineLibrary::titleOr(album.albumName);
}

QString OfflineAlbumMetadataItem::subtitle() const
{
    return OfflineLibrary::titleOr(album.artistName);
}

void OfflineAlbumMetadataItem::play(UserContext &userCtx) const
{
    queueAlbum(userCtx, album.albumId, title(), LibraryActions::Queueing::play);
}

void OfflineAlbumMetadataItem::shuffle(UserContext &userCtx) const
{
    queueAlbum(userCtx, album.albumId, title(), LibraryActions::Queueing::shuffle);
}

void OfflineAlbumMetadataItem::playNext(UserContext &userCtx) const
{
    queueAlbum(userCtx, album.albumId, title(), LibraryActions::Queueing::playNext);
}

void OfflineAlbumMetadataItem::playLater(UserContext &userCtx) const
{
    queueAlbum(userCtx, album.albumId, title(), LibraryActions::Queueing::playLater);
}

void OfflineAlbumMetadataItem::removeDownload(UserContext &userCtx) const
{
    ActionNotices *notices = ActionNotices::of(&userCtx);
    const std::shared_ptr<JellyfinDownloadManager> store = userCtx.downloader();
    if (!store)
        return;
    try {
        notices->postInfo(OfflineLibrary::removeAlbum(*store, album.albumId, title()));
    } catch (const Error &e) {
        notices->post(e.message());
    }
}

QCoro::Task<QStringList> OfflineAlbumMetadataItem::getTrackIds(UserContext &) const
{
    co_return QStringList();
}

} // namespace lirra
