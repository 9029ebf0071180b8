#include "LibraryListActions.h"

#include "api/JellyfinClient.h"
#include "components/LibraryMenus.h"
#include "model/ModelText.h"
#include "model/QueryResults.h"
#include "session/UserContext.h"

namespace lirra::LibraryListActions {

namespace {

QString nameOf(const BaseItemDto &item)
{
    return item.Name.value_or(unknownLabel());
}

QCoro::Task<QList<TrackMetadata>> collectionTracks(JellyfinClient client, QString id, bool favoritesOnly)
{
    const BaseItemDtoQueryResult page = co_await client.getCollectionTracks(id, favoritesOnly, randomTrackLimit);
    co_return LibraryActions::tracksOf(page.Items);
}

QCoro::Task<QList<TrackMetadata>> genreTracks(JellyfinClient client, QString libraryId, QString id, bool favoritesOnly)
{
    const BaseItemDtoQueryResult page = co_await client.getGenreTracks(libraryId, id, favoritesOnly, randomTrackLimit);
    co_return LibraryActions::tracksOf(page.Items);
}

QCoro::Task<QList<TrackMetadata>> artistTracks(JellyfinClient client, QString id)
{
    const QList<AlbumTracks> albums = co_await client.getArtistTracks(id);
    QList<TrackMetadata> out;
    for (const AlbumTracks &album : albums)
        out.append(album.tracks);
    co_return out;
}

// A distinct title per play: the engine ignores a second start of the same one meanwhile.
QString favoritesTitle(const QString &name)
{
    return QCoreApplication::translate("LibraryListActions", "Favorites of %1").arg(name);
}

} // namespace

void playCollection(UserContext &userCtx, const CollectionMetadata &collection, bool favoritesOnly,
                    LibraryActions::Queueing how)
{
    const QString id = collection.raw.Id;
    const QString name = nameOf(collection.raw);
    LibraryActions::queue(
        userCtx, [id, favoritesOnly](JellyfinClient c) { return collectionTracks(std::move(c), id, favoritesOnly); }, how,
        favoritesOnly ? favoritesTitle(name) : name);
}

void playGenre(UserContext &userCtx, const GenreMetadata &genre, bool favoritesOnly, LibraryActions::Queueing how)
{
    const QString id = genre.raw.Id;
    const QString libraryId = userCtx.libraryId();
    const QString name = nameOf(genre.raw);
    LibraryActions::queue(
        userCtx,
        [id, libraryId, favoritesOnly](JellyfinClient c) { return genreTracks(std::move(c), libraryId, id, favoritesOnly); },
        how, favoritesOnly ? favoritesTitle(name) : name);
}

void playArtist(UserContext &userCtx, const ArtistMetadata &artist, LibraryActions::Queueing how)
{
    const QString id = artist.raw.Id;
    LibraryActions::queue(userCtx, [id](JellyfinClient c) { return artistTracks(std::move(c), id); }, how,
                          nameOf(artist.raw));
}

void runRowAction(UserContext &userCtx, const QString &action, const std::function<void(LibraryActions::Queueing)> &play,
                  const QString &itemId, const QString &title)
{
    if (action == MenuActions::play)
        play(LibraryActions::Queueing::play);
    else if (action == MenuActions::shuffle)
        play(LibraryActions::Queueing::shuffle);
    else if (action == MenuActions::instantMix)
        LibraryActions::instantMix(userCtx, itemId, title);
}

} // namespace lirra::LibraryListActions
