#include "TrackActions.h"

#include "components/ActionNotices.h"
#include "components/FavoritesState.h"
#include "components/LibraryActions.h"
#include "downloads/JellyfinDownloadManager.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QCoreApplication>

namespace lirra {

void toggleTrackFavorite(UserContext *userCtx, const TrackMetadata &track, const QString &title)
{
    FavoritesState *favorites = FavoritesState::of(userCtx);
    if (!favorites)
        return;
    const QString id = track.raw.Id;
    QPointer<UserContext> context(userCtx);
    favorites->toggle(id, track.isFavorite(), title, [context, id, title] {
        if (!context || !context->autoDownloadFavoritedTrack())
            return;
        LibraryActions::download(
            *context,
            [id](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) -> QCoro::Task<void> {
                co_await store->download(id, quality);
            },
            title);
    });
}

QCoro::Task<void> openItemPage(QPointer<UserContext> userCtx, QString itemId, bool album, std::function<void(bool)> done)
{
    if (!userCtx) {
        if (done)
            done(false);
        co_return;
    }
    const JellyfinClient client = userCtx->client();
    bool opened = false;
    try {
        const BaseItemDto item = co_await client.getItem(itemId);
        if (userCtx && userCtx->currentRouter()) {
            if (album)
                pushToCurrentRouter(userCtx, Route(AlbumMetadata{item}));
            else
                pushToCurrentRouter(userCtx, Route(ArtistMetadata{item}));
            opened = true;
        }
    } catch (...) {
        ActionNotices::postFailure(userCtx,
                                   album ? QCoreApplication::translate("NowPlayingBar", "The album could not be opened")
                                         : QCoreApplication::translate("NowPlayingBar", "The artist could not be opened"),
                                   std::current_exception());
    }
    if (done)
        done(opened);
}

} // namespace lirra
