// The client's artist queries, which hand back library values rather than server items. They
// live beside the values (the library model builds on the client, not the other way round).

#include "QueryResults.h"

#include "api/JellyfinClientPrivate.h"

namespace lirra {

using namespace client_detail;

QCoro::Task<QList<AlbumTracks>> JellyfinClient::getArtistTracks(QString artistId) const
{
    const auto d = this->d;
    QueryItems query{
        {QStringLiteral("ArtistIds"), artistId},
        {QStringLiteral("CollapseBoxSetItems"), "false"},
        {QStringLiteral("EnableImageTypes"), "Primary,Backdrop,Banner,Thumb"},
        {QStringLiteral("Fields"), "ParentId,PrimaryImageAspectRatio,ParentId,PrimaryImageAspectRatio"},
        {QStringLiteral("IncludeItemTypes"), "MusicAlbum"},
        {QStringLiteral("Limit"), "100"},
        {QStringLiteral("Recursive"), "true"},
        {QStringLiteral("SortBy"), "PremiereDate,ProductionYear,Sortname"},
        {QStringLiteral("SortOrder"), "Descending,Descending,Ascending"},
        {QStringLiteral("StartIndex"), "0"},
    };
    const BaseItemDtoQueryResult albums = co_await fetchItems(d, std::move(query));
    QList<AlbumTracks> result;
    result.reserve(albums.Items.size());
    for (const BaseItemDto &item : albums.Items) {
        const BaseItemDtoQueryResult tracks = co_await fetchItems(d, albumTracksQuery(item.Id));
        const AlbumMetadata album{item};
        result.append({album, trackValues(tracks.Items, album)});
    }
    co_return result;
}

QCoro::Task<QList<AlbumMetadata>> JellyfinClient::getArtistAlbums(QString artistId) const
{
    const auto d = this->d;
    const BaseItemDtoQueryResult page =
        co_await fetchItems(d, artistAlbumsQuery(QStringLiteral("AlbumArtistIds"), artistId));
    co_return albumValues(page.Items);
}

QCoro::Task<QList<AlbumMetadata>> JellyfinClient::getAppearsOnAlbums(QString artistId) const
{
    const auto d = this->d;
    const BaseItemDtoQueryResult page =
        co_await fetchItems(d, artistAlbumsQuery(QStringLiteral("ContributingArtistIds"), artistId));
    co_return albumValues(page.Items);
}

QCoro::Task<QList<TrackMetadata>> JellyfinClient::getArtistTopTracks(QString artistId, int limit) const
{
    const auto d = this->d;
    QueryItems query{
        {QStringLiteral("ArtistIds"), artistId},
        {QStringLiteral("EnableImageTypes"), "Primary"},
        {QStringLiteral("Fields"), "ParentId,MediaStreams"},
        {QStringLiteral("ImageTypeLimit"), "1"},
        {QStringLiteral("IncludeItemTypes"), "Audio"},
        {QStringLiteral("Limit"), QString::number(limit)},
        {QStringLiteral("Recursive"), "true"},
        {QStringLiteral("SortBy"), "PlayCount,SortName"},
        {QStringLiteral("SortOrder"), "Descending,Ascending"},
        {QStringLiteral("StartIndex"), "0"},
    };
    const BaseItemDtoQueryResult page = co_await fetchItems(d, std::move(query));
    co_return trackValues(page.Items);
}

} // namespace lirra
