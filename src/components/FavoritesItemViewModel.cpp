#include "FavoritesItemViewModel.h"

#include "LibraryActions.h"
#include "LibraryMenus.h"

#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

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

FavoritesItemViewModel::FavoritesItemViewModel(QObject *parent)
    : QObject(parent)
{
}

QObject *FavoritesItemViewModel::userContextObject() const
{
    return m_userCtx;
}

void FavoritesItemViewModel::setUserContextObject(QObject *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    m_userCtx = ctx;
    Q_EMIT userContextChanged();
}

QVariantList FavoritesItemViewModel::menuEntries() const
{
    return toVariantList(favoritesTileMenu());
}

void FavoritesItemViewModel::trigger(const QString &action)
{
    if (!m_userCtx)
        return;
    UserContext &ctx = *m_userCtx;
    const QString libraryId = ctx.libraryId();
    const QString title = tr("Favorites");
    namespace A = MenuActions;
    using Q = LibraryActions::Queueing;
    const auto queue = [&](Q how, bool random) {
        LibraryActions::queue(
            ctx, [libraryId, random](JellyfinClient client) { return fetchFavorites(std::move(client), libraryId, random); },
            how, title);
    };
    if (action == A::play)
        queue(Q::play, false);
    else if (action == A::shuffle)
        queue(Q::play, true); // the server's random order, played as received
    else if (action == A::playNext)
        queue(Q::playNext, false);
    else if (action == A::playLater)
        queue(Q::playLater, false);
    else if (action == A::download)
        LibraryActions::download(
            ctx,
            [libraryId](std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality) {
                return downloadFavorites(std::move(store), libraryId, quality);
            },
            title);
}

} // namespace lirra
