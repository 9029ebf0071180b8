// Library queries: GET requests whose answers decode into the server's records.

#include "JellyfinClient.h"

#include "JellyfinClientPrivate.h"

#include <atomic>

namespace lirra {

using namespace client_detail;

namespace {

QString num(int value)
{
    return QString::number(value);
}

QString sortOrderValue(SortOrder order)
{
    return wireValue(order);
}

QCoro::Task<BaseItemDtoQueryResult> fetchPage(std::shared_ptr<const JellyfinClient::Shared> d, QString path,
                                              QueryItems query)
{
    HTTPAnswer answer = co_await d->http->send("GET", path, std::move(query));
    co_return co_await decodeItemsAnswer(answer);
}

std::atomic<qsizetype> g_maxAnswerItems{JellyfinClient::kMaxAnswerItems};

// The number of items in a page's "Items" (the last one, as the codec reads it).
qsizetype itemCount(const json::Node &page)
{
    json::Node::Members members(page);
    std::string_view key;
    json::Node value, items;
    while (members.next(key, value)) {
        if (key == "Items")
            items = value;
    }
    return items.kind() == json::Node::Kind::Array ? json::Node::Elements(items).size() : 0;
}

} // namespace

void JellyfinClient::setMaxAnswerItemsForTesting(qsizetype items)
{
    g_maxAnswerItems.store(items > 0 ? items : kMaxAnswerItems);
}

namespace client_detail {

qsizetype maxAnswerItems()
{
    return g_maxAnswerItems.load();
}

BaseItemDtoQueryResult decodeItemsPage(const QByteArray &body)
{
    const qsizetype limit = maxAnswerItems();
    {
        const json::FastDocument document(body);
        if (const json::Node *root = document.root()) {
            if (itemCount(*root) > limit)
                throw TooManyItemsError(limit);
            return json::readNode<BaseItemDtoQueryResult>(*root);
        }
    }
    // A document only Qt's parser reads: counted once built.
    BaseItemDtoQueryResult page = json::decode<BaseItemDtoQueryResult>(body);
    if (page.Items.size() > limit)
        throw TooManyItemsError(limit);
    return page;
}

QCoro::Task<BaseItemDtoQueryResult> decodeItemsAnswer(HTTPAnswer answer)
{
    auto job = [answer] {
        try {
            return decodeItemsPage(answer.body);
        } catch (const json::JsonError &) {
            if (!answer.isSuccess())
                throw HTTPStatusError(answer.status, {}, answer.body);
            throw;
        }
    };
    BaseItemDtoQueryResult page = co_await onWorker(std::move(job));
    co_return page;
}

QCoro::Task<BaseItemDtoQueryResult> fetchItems(std::shared_ptr<const JellyfinClient::Shared> d, QueryItems query)
{
    QueryItems all{{QStringLiteral("userId"), d->user.Id}};
    all.append(query);
    co_return co_await fetchPage(d, QStringLiteral("/Items"), std::move(all));
}

QueryItems albumTracksQuery(const QString &albumId)
{
    return {
        {QStringLiteral("Fields"), "MediaStreams"},
        {QStringLiteral("ParentId"), albumId},
        {QStringLiteral("SortBy"), "SortName"},
    };
}

QueryItems artistAlbumsQuery(const QString &artistKey, const QString &artistId)
{
    return {
        {artistKey, artistId},
        {QStringLiteral("EnableImageTypes"), "Primary,Backdrop,Banner,Thumb"},
        {QStringLiteral("Fields"), "ParentId,PrimaryImageAspectRatio"},
        {QStringLiteral("IncludeItemTypes"), "MusicAlbum"},
        {QStringLiteral("Limit"), "100"},
        {QStringLiteral("Recursive"), "true"},
        {QStringLiteral("SortBy"), "PremiereDate,ProductionYear,SortName"},
        {QStringLiteral("SortOrder"), "Descending,Descending,Ascending"},
        {QStringLiteral("StartIndex"), "0"},
    };
}

} // namespace client_detail

namespace {

// Tracks below a parent in random order (a genre's when a genre id is given), favourites only
// on request.
QueryItems randomTracksQuery(const QString &parentId, const std::optional<QString> &genreId, bool favoritesOnly,
                             int limit)
{
    QueryItems query{
        {QStringLiteral("EnableImageTypes"), "Primary"},
        {QStringLiteral("Fields"), "ParentId,MediaStreams"},
    };
    if (genreId)
        query.append({QStringLiteral("GenreIds"), *genreId});
    query.append({
        {QStringLiteral("IncludeItemTypes"), "Audio"},
        {QStringLiteral("Limit"), num(limit)},
        {QStringLiteral("ParentId"), parentId},
        {QStringLiteral("Recursive"), "true"},
        {QStringLiteral("SortBy"), "Random"},
        {QStringLiteral("SortOrder"), "Ascending"},
    });
    if (favoritesOnly)
        query.append({QStringLiteral("Filters"), "IsFavorite"});
    return query;
}

} // namespace

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getItems(QueryItems query) const
{
    return fetchItems(d, std::move(query));
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getPlaylists(std::optional<QString> libraryId,
                                                                 QList<ItemSortBy> sortBy, SortOrder sortOrder,
                                                                 int startIndex, int limit) const
{
    const auto d = this->d; // the handle may go away while the first request runs
    // The request is built outside the co_await: GCC 12 destroys a braced temporary there twice.
    auto viewsRequest = fetchItems(d, QueryItems());
    const BaseItemDtoQueryResult views = co_await std::move(viewsRequest);

    const BaseItemDto *playlistsView = nullptr;
    int musicLibraries = 0;
    for (const BaseItemDto &view : views.Items) {
        if (view.CollectionType == CollectionType::playlists && !playlistsView)
            playlistsView = &view;
        if (view.CollectionType == CollectionType::music)
            ++musicLibraries;
    }
    if (!playlistsView)
        co_return BaseItemDtoQueryResult{};

    // Servers from 12 on file playlists under the library they belong to; older ones, and a
    // user with a single music library, keep them in the playlists view.
    const std::optional<int> major = majorVersion(d->serverVersion);
    const bool libraryIsParent = libraryId && musicLibraries > 1 && major && *major >= 12;

    QueryItems query{
        {QStringLiteral("Fields"),
         "PrimaryImageAspectRatio,SortName,Path,ChildCount,MediaSourceCount,PrimaryImageAspectRatio"},
        {QStringLiteral("ImageTypeLimit"), "1"},
    };
    if (libraryIsParent)
        query.append({QStringLiteral("IncludeItemTypes"), "Playlist"});
    query.append({
        {QStringLiteral("Limit"), num(limit)},
        {QStringLiteral("MediaTypes"), "Audio,Unknown"},
        {QStringLiteral("ParentId"), libraryIsParent ? *libraryId : playlistsView->Id},
        {QStringLiteral("SortBy"), sortByQueryValue(sortBy)},
        {QStringLiteral("SortOrder"), sortOrderValue(sortOrder)},
        {QStringLiteral("StartIndex"), num(startIndex)},
    });
    co_return co_await fetchItems(d, std::move(query));
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getAlbumTracks(QString albumId) const
{
    return fetchItems(d, albumTracksQuery(albumId));
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getPlaylistItems(QString playlistId, int startIndex,
                                                                     int limit) const
{
    return fetchPage(d, QLatin1String("/Playlists/") + seg(playlistId) + QLatin1String("/Items"),
                     {
                         {QStringLiteral("EnableImageTypes"), "Primary,Backdrop,Banner,Thumb"},
                         {QStringLiteral("Fields"), "PrimaryImageAspectRatio,MediaStreams"},
                         {QStringLiteral("Limit"), num(limit)},
                         {QStringLiteral("StartIndex"), num(startIndex)},
                         {QStringLiteral("UserId"), d->user.Id},
                     });
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getFavoriteTracks(QString parentId, bool random, int startIndex,
                                                                      int limit) const
{
    return fetchItems(d, {
                             {QStringLiteral("EnableImageTypes"), "Primary"},
                             {QStringLiteral("Fields"), "MediaStreams"},
                             {QStringLiteral("Filters"), "IsFavorite"},
                             {QStringLiteral("ImageTypeLimit"), "1"},
                             {QStringLiteral("Limit"), num(limit)},
                             {QStringLiteral("MediaTypes"), "Audio"},
                             {QStringLiteral("ParentId"), parentId},
                             {QStringLiteral("Recursive"), "true"},
                             {QStringLiteral("SortBy"), random ? "Random" : "DateCreated,SortName"},
                             {QStringLiteral("SortOrder"), "Descending"},
                             {QStringLiteral("StartIndex"), num(startIndex)},
                         });
}

QCoro::Task<LyricDto> JellyfinClient::getLyrics(QString trackId) const
{
    const auto d = this->d;
    const HTTPAnswer answer =
        co_await d->http->send("GET", QLatin1String("/Audio/") + seg(trackId) + QLatin1String("/Lyrics"));
    co_return co_await decodeAnswerOffThread<LyricDto>(answer);
}

QCoro::Task<BaseItemDto> JellyfinClient::getItem(QString itemId) const
{
    const auto d = this->d;
    const HTTPAnswer answer = co_await d->http->send("GET", QLatin1String("/Items/") + seg(itemId));
    co_return co_await decodeAnswerOffThread<BaseItemDto>(answer);
}


QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getAlbumArtists(QString parentId, QString searchTerm,
                                                                    int startIndex, int limit, bool randomOrder,
                                                                    SortOrder sortOrder, bool favoritesOnly) const
{
    QueryItems query{
        {QStringLiteral("EnableImageTypes"), "Primary,Backdrop,Banner,Thumb"},
        {QStringLiteral("Fields"), "PrimaryImageAspectRatio,SortName"},
        {QStringLiteral("ImageTypeLimit"), "1"},
        {QStringLiteral("Limit"), num(limit)},
        {QStringLiteral("MediaTypes"), "Audio"},
        {QStringLiteral("ParentId"), parentId},
        {QStringLiteral("Recursive"), "true"},
        {QStringLiteral("SortBy"), randomOrder ? "Random,SortName" : "SortName"},
        {QStringLiteral("SortOrder"), sortOrderValue(sortOrder)},
        {QStringLiteral("StartIndex"), num(startIndex)},
        {QStringLiteral("userId"), d->user.Id},
    };
    if (!searchTerm.isEmpty())
        query.append({QStringLiteral("SearchTerm"), searchTerm});
    if (favoritesOnly)
        query.append({QStringLiteral("isFavorite"), "true"});
    return fetchPage(d, QStringLiteral("/Artists/AlbumArtists"), std::move(query));
}




QCoro::Task<BaseItemDto> JellyfinClient::findGenre(QString libraryId, QString genreName) const
{
    const auto d = this->d;
    QueryItems query{
        {QStringLiteral("EnableImageTypes"), "Primary"},
        {QStringLiteral("Fields"), "PrimaryImageAspectRatio,SortName"},
        {QStringLiteral("ImageTypeLimit"), "1"},
        {QStringLiteral("Limit"), "5"},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("searchTerm"), genreName},
    };
    const BaseItemDtoQueryResult page = co_await fetchPage(d, QStringLiteral("/Genres"), std::move(query));
    if (page.Items.isEmpty())
        throw JellyfinClientErrors::notFound();
    // Canonically equivalent spellings (composed or decomposed accents) are the same name.
    const QString wanted = genreName.normalized(QString::NormalizationForm_C);
    for (const BaseItemDto &genre : page.Items) {
        if (genre.Name && genre.Name->normalized(QString::NormalizationForm_C) == wanted)
            co_return genre;
    }
    // Then a name that differs only in letter case ("hip-hop" for "Hip-Hop"), else the first hit.
    for (const BaseItemDto &genre : page.Items) {
        if (genre.Name && genre.Name->normalized(QString::NormalizationForm_C).compare(wanted, Qt::CaseInsensitive) == 0)
            co_return genre;
    }
    co_return page.Items.first();
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getGenres(QString parentId, int startIndex, int limit) const
{
    return fetchPage(d, QStringLiteral("/Genres"),
                     {
                         {QStringLiteral("EnableImageTypes"), "Primary"},
                         {QStringLiteral("Fields"), "PrimaryImageAspectRatio,SortName"},
                         {QStringLiteral("ImageTypeLimit"), "1"},
                         {QStringLiteral("Limit"), num(limit)},
                         {QStringLiteral("ParentId"), parentId},
                         {QStringLiteral("SortBy"), "SortName"},
                         {QStringLiteral("SortOrder"), "Ascending"},
                         {QStringLiteral("StartIndex"), num(startIndex)},
                     });
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getGenreTracks(QString parentId, QString genreId,
                                                                   bool favoritesOnly, int limit) const
{
    return fetchItems(d, randomTracksQuery(parentId, genreId, favoritesOnly, limit));
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getCollections(int startIndex, int limit) const
{
    return fetchItems(d, {
                             {QStringLiteral("EnableImageTypes"), "Primary"},
                             {QStringLiteral("Fields"), "PrimaryImageAspectRatio,SortName,ChildCount"},
                             {QStringLiteral("ImageTypeLimit"), "1"},
                             {QStringLiteral("IncludeItemTypes"), "BoxSet"},
                             {QStringLiteral("Limit"), num(limit)},
                             {QStringLiteral("Recursive"), "true"},
                             {QStringLiteral("SortBy"), "SortName"},
                             {QStringLiteral("SortOrder"), "Ascending"},
                             {QStringLiteral("StartIndex"), num(startIndex)},
                         });
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getCollectionTracks(QString collectionId, bool favoritesOnly,
                                                                        int limit) const
{
    return fetchItems(d, randomTracksQuery(collectionId, std::nullopt, favoritesOnly, limit));
}

QCoro::Task<BaseItemDtoQueryResult> JellyfinClient::getInstantMix(QString itemId) const
{
    return fetchPage(d, QLatin1String("/Items/") + seg(itemId) + QLatin1String("/InstantMix"),
                     {
                         {QStringLiteral("Fields"), "MediaStreams"},
                         {QStringLiteral("userId"), d->user.Id},
                         {QStringLiteral("limit"), "200"},
                     });
}

} // namespace lirra
