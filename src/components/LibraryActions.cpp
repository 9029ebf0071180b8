#include "LibraryActions.h"

#include "ActionNotices.h"
#include "LibraryMenus.h"

#include "downloads/JellyfinDownloadManager.h"
#include "model/PlaylistMetadata.h"
#include "session/UserContext.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <mutex>

namespace lirra {

namespace {

// `fetch` lives in this frame until it ends, so a fetch may keep its captures.
QCoro::Task<void> runQueue(QPointer<UserContext> ctx, JellyfinClient client, LibraryActions::Fetch fetch,
                           LibraryActions::Queueing how, QString failureText)
{
    using Q = LibraryActions::Queueing;
    if (!ctx)
        co_return;
    // A play replaces the queue: through the engine, which ignores a second start of the same
    // one while the first is still fetching (a double click).
    if (how == Q::play || how == Q::shuffle) {
        const bool shuffled = how == Q::shuffle;
        auto fetched = [&fetch, client, shuffled, ctx]() -> QCoro::Task<QList<TrackMetadata>> {
            QList<TrackMetadata> tracks = co_await fetch(client);
            if (!ctx)
                co_return QList<TrackMetadata>(); // the session ended meanwhile: nothing plays
            if (shuffled)
                std::shuffle(tracks.begin(), tracks.end(), *QRandomGenerator::global());
            co_return tracks;
        };
        try {
            co_await ctx->engine().playFetched(failureText, fetched);
        } catch (...) {
            ActionNotices::postFailure(ctx, failureText, std::current_exception());
        }
        co_return;
    }
    QList<TrackMetadata> tracks;
    try {
        tracks = co_await fetch(client);
    } catch (...) {
        ActionNotices::postFailure(ctx, failureText, std::current_exception());
        co_return;
    }
    if (!ctx)
        co_return;
    if (how == Q::playNext)
        ctx->engine().playNext(tracks);
    else
        ctx->engine().playLater(tracks);
}

QCoro::Task<void> runDownload(QPointer<UserContext> ctx, std::shared_ptr<JellyfinDownloadManager> store,
                              LibraryActions::StoreWork work, DownloadQuality quality, QString title)
{
    try {
        co_await work(store, quality);
    } catch (...) {
        ActionNotices::postFailure(ctx, LibraryActions::tr("“%1” could not be downloaded").arg(title),
                                   std::current_exception());
    }
}

QCoro::Task<QList<TrackMetadata>> fetchPlaylist(JellyfinClient client, QString playlistId)
{
    const BaseItemDtoQueryResult page = co_await client.getPlaylistItems(playlistId, 0, LibraryActions::playlistTileLimit);
    co_return LibraryActions::tracksOf(page.Items);
}

QCoro::Task<QList<TrackMetadata>> fetchInstantMix(JellyfinClient client, QString itemId)
{
    const BaseItemDtoQueryResult mix = co_await client.getInstantMix(itemId);
    co_return LibraryActions::tracksOf(mix.Items);
}


QCoro::Task<QList<TrackMetadata>> fetchFavorites(JellyfinClient client, QString libraryId, bool random)
{
    const BaseItemDtoQueryResult page =
        co_await client.getFavoriteTracks(libraryId, random, 0, LibraryActions::favoritesPlayLimit);
    co_return LibraryActions::tracksOf(page.Items);
}

QCoro::Task<void> downloadFavorites(std::shared_ptr<JellyfinDownloadManager> store, QString libraryId, DownloadQuality quality)
{
    const BaseItemDtoQueryResult page =
        co_await store->jellyfinClient().getFavoriteTracks(libraryId, false, 0, LibraryActions::favoritesDownloadLimit);
    co_await store->downloadItemTracks(page.Items, quality);
}

} // namespace

QList<TrackMetadata> LibraryActions::tracksOf(const QList<BaseItemDto> &items, const std::optional<AlbumMetadata> &album)
{
    QList<TrackMetadata> out;
    out.reserve(items.size());
    for (const BaseItemDto &item : items)
        out.append(TrackMetadata{album, item, std::nullopt});
    return out;
}

void LibraryActions::queue(UserContext &userCtx, Fetch fetch, Queueing how, QString title)
{
    const QString failure = how == Queueing::play || how == Queueing::shuffle ? tr("“%1” could not be played").arg(title)
                                                                              : tr("“%1” could not be queued").arg(title);
    runQueue(QPointer<UserContext>(&userCtx), userCtx.client(), std::move(fetch), how, failure);
}

void LibraryActions::instantMix(UserContext &userCtx, QString itemId, QString title)
{
    const std::optional<JellyfinClient> &client = userCtx.engine().client();
    if (!client)
        return;
    Fetch fetch = [itemId](JellyfinClient c) { return fetchInstantMix(std::move(c), itemId); };
    runQueue(QPointer<UserContext>(&userCtx), *client, std::move(fetch), Queueing::play,
             tr("The instant mix of “%1” could not be played").arg(title));
}

void LibraryActions::download(UserContext &userCtx, StoreWork work, QString title)
{
    const std::shared_ptr<JellyfinDownloadManager> store = userCtx.downloader();
    if (!store)
        return;
    runDownload(QPointer<UserContext>(&userCtx), store, std::move(work), userCtx.offlineDownloadQuality(), std::move(title));
}

void LibraryActions::favorites(UserContext &ctx, const QString &action)
{
    const QString libraryId = ctx.libraryId();
    const QString title = tr("Favorites");
    namespace A = MenuActions;
    const auto queueFavorites = [&](Queueing how, bool random) {
        queue(
            ctx, [libraryId, random](JellyfinClient client) { return fetchFavorites(std::move(client), libraryId, random); },
            how, title);
    };
    if (action == A::play)
        queueFavorites(Queueing::play, false);
    else if (action == A::shuffle)
        queueFavorites(Queueing::play, true); // the server's random order, played as received
    else if (action == A::playNext)
        queueFavorites(Queueing::playNext, false);
    else if (action == A::playLater)
        queueFavorites(Queueing::playLater, false);
    else if (action == A::download)
        download(
            ctx,
            [libraryId](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) {
                return downloadFavorites(std::move(store), libraryId, quality);
            },
            title);
}

void LibraryActions::installPlaylistTileActions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto queueing = [](Queueing how) {
            return [how](UserContext &ctx, const PlaylistMetadata &playlist) {
                const QString id = playlist.raw.Id;
                queue(ctx, [id](JellyfinClient client) { return fetchPlaylist(std::move(client), id); }, how,
                      playlist.title());
            };
        };
        PlaylistTileActions actions;
        actions.play = queueing(Queueing::play);
        actions.shuffle = queueing(Queueing::shuffle);
        actions.playNext = queueing(Queueing::playNext);
        actions.playLater = queueing(Queueing::playLater);
        actions.download = [](UserContext &ctx, const PlaylistMetadata &playlist) {
            const QString id = playlist.raw.Id;
            const QString name = playlist.title();
            const std::optional<QString> tag = playlist.primaryImageTag();
            download(
                ctx,
                [id, name, tag](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) {
                    return store->downloadPlaylist(id, name, tag, quality);
                },
                name);
        };
        setPlaylistTileActions(std::move(actions));
    });
}

} // namespace lirra
