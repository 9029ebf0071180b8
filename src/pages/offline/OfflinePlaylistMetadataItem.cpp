#include "OfflinePlaylistMetadataItem.h"
#include "OfflineLibrary.h"

#include "components/ActionNotices.h"
#include "components/LibraryActions.h"
#include "downloads/JellyfinDownloadManager.h"
#include "model/Format.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

void queuePlaylist(UserContext &ctx, const DownloadedPlaylist &playlist, const QString &title,
                   LibraryActions::Queueing how)
{
    const std::weak_ptr<JellyfinDownloadManager> weak = ctx.downloader();
    LibraryActions::queue(
        ctx,
        [weak, playlist](JellyfinClient) -> QCoro::Task<QList<TrackMetadata>> {
            const std::shared_ptr<JellyfinDownloadManager> store = weak.lock();
            if (!store)
                co_return QList<TrackMetadata>();
            QList<TrackMetadata> tracks = OfflineLibrary::playable(*store, OfflineLibrary::tracks(*store, store->downloadedTracks(playlist)));
            if (tracks.isEmpty())
                throw Error(OfflineLibrary::tr("none of its songs is on this computer"));
            co_return tracks;
        },
        how, title);
}

} // namespace

QString OfflinePlaylistMetadataItem::title() const
{
    return OfflineLibrary::titleOr(playlist.name);
}

QString OfflinePlaylistMetadataItem::subtitle() const
{
    const qsizetype n = playlist.trackIds.size();
    return countText(n, Counted::songs);
}

void OfflinePlaylistMetadataItem::play(UserContext &userCtx) const
{
    queuePlaylist(userCtx, playlist, title(), LibraryActions::Queueing::play);
}

void OfflinePlaylistMetadataItem::shuffle(UserContext &userCtx) const
{
    queuePlaylist(userCtx, playlist, title(), LibraryActions::Queueing::shuffle);
}

void OfflinePlaylistMetadataItem::playNext(UserContext &userCtx) const
{
    queuePlaylist(userCtx, playlist, title(), LibraryActions::Queueing::playNext);
}

void OfflinePlaylistMetadataItem::playLater(UserContext &userCtx) const
{
    queuePlaylist(userCtx, playlist, title(), LibraryActions::Queueing::playLater);
}

void OfflinePlaylistMetadataItem::removeDownload(UserContext &userCtx) const
{
    ActionNotices *notices = ActionNotices::of(&userCtx);
    const std::shared_ptr<JellyfinDownloadManager> store = userCtx.downloader();
    if (!store)
        return;
    try {
        notices->postInfo(OfflineLibrary::removePlaylist(*store, playlist.playlistId, title()));
    } catch (const Error &e) {
        notices->post(e.message());
    }
}

QCoro::Task<QStringList> OfflinePlaylistMetadataItem::getTrackIds(UserContext &) const
{
    co_return QStringList();
}

} // namespace lirra
