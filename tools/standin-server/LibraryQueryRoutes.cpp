// The stand-in server's library queries: "/Items" with paging, sorting and filters, the
// artist and genre listings, single items, instant mixes and lyrics.

#include "ApiRouteHelpers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <algorithm>
#include <array>

namespace lirra::standin::api_routes {

// --- item queries ---

namespace {

std::optional<ItemKind> kindFromTypeName(const QString &name)
{
    static const QHash<QString, ItemKind> kinds = {
        {s("musicalbum"), ItemKind::Album},   {s("audio"), ItemKind::Track},
        {s("musicartist"), ItemKind::Artist}, {s("playlist"), ItemKind::Playlist},
        {s("boxset"), ItemKind::Collection},  {s("musicgenre"), ItemKind::Genre},
        {s("genre"), ItemKind::Genre},        {s("collectionfolder"), ItemKind::View},
    };
    auto it = kinds.constFind(name.toLower());
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

QString mediaTypeOf(const StandinItem &item)
{
    return item.kind == ItemKind::Track || item.kind == ItemKind::Playlist ? s("Audio") : s("Unknown");
}


QString firstName(const StandinLibrary &lib, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (const StandinItem *i = lib.item(id))
            return i->sortKey;
    }
    return {};
}

// Sorts by the "SortBy" keys with the "SortOrder" directions; one direction applies to all keys.
// Each row's keys are worked out once (text or number), so pages of a big library stay quick.
void sortRows(const StandinLibrary &lib, std::vector<Row> &rows, const QStringList &keys, const QStringList &orders,
              const QString &userId)
{
    constexpr qsizetype maxKeys = 4;
    const qsizetype count = std::min(keys.size(), maxKeys);
    if (count == 0)
        return;
    const quint64 seed = QRandomGenerator::global()->generate64();
    struct Keyed {
        Row row;
        std::array<qint64, maxKeys> number{};
        std::array<QString, maxKeys> text;
    };
    std::array<bool, maxKeys> isText{};
    std::array<bool, maxKeys> descending{};
    std::array<QString, maxKeys> lower;
    for (qsizetype k = 0; k < count; ++k) {
        lower[k] = keys.at(k).toLower();
        isText[k] = QStringList{s("sortname"), s("name"), s("album"), s("albumartist"), s("artist"), s("dateplayed")}.contains(lower[k]);
        const QString o = orders.isEmpty() ? QString() : orders.at(std::min(k, orders.size() - 1));
        descending[k] = o.compare(QLatin1String("Descending"), Qt::CaseInsensitive) == 0;
    }
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const Row &r : rows) {
        Keyed e{r, {}, {}};
        const StandinItem &i = *r.item;
        for (qsizetype k = 0; k < count; ++k) {
            const QString &key = lower[k];
            if (key == QLatin1String("sortname"))
                e.text[k] = i.sortKey;
            else if (key == QLatin1String("name"))
                e.text[k] = i.name.toLower();
            else if (key == QLatin1String("album"))
                e.text[k] = i.kind == ItemKind::Track ? firstName(lib, {i.albumId}) : i.sortKey;
            else if (key == QLatin1String("albumartist"))
                e.text[k] = firstName(lib, i.albumArtistIds);
            else if (key == QLatin1String("artist"))
                e.text[k] = firstName(lib, i.artistIds);
            else if (key == QLatin1String("datecreated"))
                e.number[k] = i.created;
            else if (key == QLatin1String("dateplayed"))
                e.text[k] = lib.lastPlayedDate(userId, i.id);
            else if (key == QLatin1String("premieredate") || key == QLatin1String("productionyear"))
                e.number[k] = i.productionYear;
            else if (key == QLatin1String("playcount"))
                e.number[k] = lib.playCount(userId, i.id);
            else if (key == QLatin1String("runtime"))
                e.number[k] = i.runTimeTicks;
            else if (key == QLatin1String("random"))
                e.number[k] = qint64(qHash(i.id, size_t(seed)) >> 1);
            else if (key == QLatin1String("indexnumber"))
                e.number[k] = i.indexNumber;
            else if (key == QLatin1String("parentindexnumber"))
                e.number[k] = i.discNumber;
            else if (key == QLatin1String("isfolder"))
                e.number[k] = i.kind == ItemKind::Track ? 0 : 1;
            // Keys without meaning here ("CommunityRating", ...) compare equal.
        }
        keyed.push_back(std::move(e));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        for (qsizetype k = 0; k < count; ++k) {
            const int c = isText[k] ? a.text[k].compare(b.text[k]) : (a.number[k] < b.number[k] ? -1 : a.number[k] > b.number[k] ? 1 : 0);
            if (c != 0)
                return descending[k] ? c > 0 : c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].row;
}

// Tracks in album order: disc, then number, then name.
void sortAlbumOrder(std::vector<Row> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tuple(a.item->discNumber, a.item->indexNumber, a.item->sortKey)
             < std::tuple(b.item->discNumber, b.item->indexNumber, b.item->sortKey);
    });
}

// The key under which a query's full answer is kept for its further pages; empty for random
// orders, which change with every request.
QString cacheKeyFor(const RecordedRequest &r, const QString &userId)
{
    QString key = r.path + QLatin1Char('\n') + userId;
    for (const auto &item : r.queryItems()) {
        const QString name = item.first.toLower();
        if (name == QLatin1String("startindex") || name == QLatin1String("limit") || name == QLatin1String("fields")
            || name == QLatin1String("enableimagetypes") || name == QLatin1String("imagetypelimit"))
            continue;
        if (name == QLatin1String("sortby") && item.second.contains(QLatin1String("random"), Qt::CaseInsensitive))
            return {};
        key += QLatin1Char('\n') + name + QLatin1Char('=') + item.second;
    }
    return key;
}

// The total a paged answer claims: the true count, or less where the 10.10 switch says so.
int reportedTotal(const StandinLibrary &lib, int total)
{
    return std::max(0, total - lib.quirks().totalRecordCountShortBy);
}

} // namespace

Response pageOf(const StandinServer &server, const std::vector<Row> &rows, const RecordedRequest &r, const QString &userId)
{
    const StandinLibrary &lib = server.library();
    const int total = int(rows.size());
    const int start = std::clamp(queryInt(r, "StartIndex", 0), 0, total);
    const int limit = queryInt(r, "Limit", -1);
    const int end = limit < 0 ? total : std::min(total, start + limit);
    const QStringList fields = queryList(r, "Fields");
    ItemJsonOptions options;
    options.mediaStreams = fields.contains(s("MediaStreams"), Qt::CaseInsensitive);
    QJsonArray items;
    for (int i = start; i < end; ++i) {
        options.entry = rows[size_t(i)].entry;
        items.append(itemJson(lib, *rows[size_t(i)].item, userId, options));
    }
    return Response::json(QJsonObject{
        {s("Items"), items},
        {s("TotalRecordCount"), reportedTotal(lib, total)},
        {s("StartIndex"), start},
    });
}

namespace {

// The filters of "/Items" and the artist and genre lists that are cheap to honour, read once
// per request.
struct ItemFilter {
    QList<ItemKind> include, exclude;
    QStringList mediaTypes;
    bool favoritesOnly = false, playedOnly = false, unplayedOnly = false;
    std::optional<bool> isFavorite;
    QString searchTerm, nameStartsWith;
    QStringList genreIds, genres, artistIds, albumArtistIds, contributingIds, albumIds, years;

    static QStringList ids(const RecordedRequest &r, const char *name)
    {
        // Id lists come comma- or pipe-separated.
        return queryList(r, name, QLatin1Char('|')).join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    explicit ItemFilter(const RecordedRequest &r)
    {
        for (const QString &t : queryList(r, "IncludeItemTypes")) {
            // An unknown type matches nothing, as on the server.
            include.append(kindFromTypeName(t).value_or(ItemKind(255)));
        }
        for (const QString &t : queryList(r, "ExcludeItemTypes")) {
            if (const auto k = kindFromTypeName(t))
                exclude.append(*k);
        }
        mediaTypes = queryList(r, "MediaTypes");
        const QStringList filters = queryList(r, "Filters");
        favoritesOnly = filters.contains(s("IsFavorite"), Qt::CaseInsensitive) || filters.contains(s("IsFavoriteOrLikes"), Qt::CaseInsensitive);
        playedOnly = filters.contains(s("IsPlayed"), Qt::CaseInsensitive);
        unplayedOnly = filters.contains(s("IsUnplayed"), Qt::CaseInsensitive);
        isFavorite = queryBool(r, "IsFavorite");
        searchTerm = queryValue(r, "SearchTerm").value_or(QString());
        nameStartsWith = queryValue(r, "NameStartsWith").value_or(QString()).toLower();
        genreIds = ids(r, "GenreIds");
        genres = queryList(r, "Genres", QLatin1Char('|'));
        artistIds = ids(r, "ArtistIds");
        albumArtistIds = ids(r, "AlbumArtistIds");
        contributingIds = ids(r, "ContributingArtistIds");
        albumIds = ids(r, "AlbumIds");
        years = queryList(r, "Years");
    }

    bool narrows() const
    {
        return !include.isEmpty() || favoritesOnly || isFavorite || !searchTerm.isEmpty() || !genreIds.isEmpty()
               || !genres.isEmpty() || !artistIds.isEmpty() || !albumArtistIds.isEmpty() || !contributingIds.isEmpty();
    }

    bool passes(const StandinLibrary &lib, const StandinItem &i, const QString &userId) const
    {
        if (!visibleTo(i, userId))
            return false;
        if (!include.isEmpty() && !include.contains(i.kind))
            return false;
        if (exclude.contains(i.kind))
            return false;
        if (!mediaTypes.isEmpty() && !mediaTypes.contains(mediaTypeOf(i), Qt::CaseInsensitive))
            return false;
        if (favoritesOnly || isFavorite) {
            const bool favorite = lib.isFavorite(userId, i.id);
            if ((favoritesOnly && !favorite) || (isFavorite && *isFavorite != favorite))
                return false;
        }
        if (playedOnly || unplayedOnly) {
            const bool played = lib.playCount(userId, i.id) > 0;
            if ((playedOnly && !played) || (unplayedOnly && played))
                return false;
        }
        if (!searchTerm.isEmpty() && !i.name.contains(searchTerm, Qt::CaseInsensitive))
            return false;
        if (!nameStartsWith.isEmpty() && !i.name.toLower().startsWith(nameStartsWith))
            return false;
        const auto anyOf = [](const QStringList &have, const QStringList &want) {
            return std::any_of(want.cbegin(), want.cend(), [&](const QString &w) { return have.contains(w); });
        };
        if (!genreIds.isEmpty()) {
            const bool any = std::any_of(i.genres.cbegin(), i.genres.cend(), [&](const QString &g) { return genreIds.contains(lib.genreId(g)); });
            if (!any)
                return false;
        }
        if (!genres.isEmpty()) {
            const bool any = std::any_of(i.genres.cbegin(), i.genres.cend(), [&](const QString &g) { return genres.contains(g, Qt::CaseInsensitive); });
            if (!any)
                return false;
        }
        if (!artistIds.isEmpty() && !anyOf(i.artistIds, artistIds) && !anyOf(i.albumArtistIds, artistIds))
            return false;
        if (!albumArtistIds.isEmpty() && !anyOf(i.albumArtistIds, albumArtistIds))
            return false;
        if (!contributingIds.isEmpty() && (!anyOf(i.artistIds, contributingIds) || anyOf(i.albumArtistIds, contributingIds)))
            return false;
        if (!albumIds.isEmpty() && !albumIds.contains(i.albumId))
            return false;
        if (!years.isEmpty() && !years.contains(QString::number(i.productionYear)))
            return false;
        return true;
    }
};

void appendTracksOf(const StandinLibrary &lib, const QString &albumId, std::vector<Row> &rows)
{
    std::vector<Row> tracks;
    for (const auto &t : lib.items()) {
        if (t.kind == ItemKind::Track && t.albumId == albumId)
            tracks.push_back({&t, nullptr});
    }
    sortAlbumOrder(tracks);
    rows.insert(rows.end(), tracks.begin(), tracks.end());
}

// The candidates below "ParentId" (or the whole library without one); nullopt for an unknown parent.
std::optional<std::vector<Row>> candidates(const StandinServer &server, const RecordedRequest &r, bool *albumOrder)
{
    const StandinLibrary &lib = server.library();
    std::vector<Row> rows;
    const QStringList ids = queryList(r, "Ids");
    if (!ids.isEmpty()) {
        for (const QString &id : ids) {
            if (const StandinItem *i = lib.item(id))
                rows.push_back({i, nullptr});
        }
        return rows;
    }
    const bool recursive = queryBool(r, "Recursive").value_or(false);
    const bool hasTypes = !queryList(r, "IncludeItemTypes").isEmpty();
    const QString parentId = queryValue(r, "ParentId").value_or(QString());
    if (parentId.isEmpty()) {
        const bool narrowed = recursive || ItemFilter(r).narrows();
        for (const auto &i : lib.items()) {
            if (!narrowed ? i.kind == ItemKind::View : (i.kind != ItemKind::View && i.kind != ItemKind::Genre))
                rows.push_back({&i, nullptr});
        }
        return rows;
    }
    const StandinItem *parent = lib.item(parentId);
    if (!parent)
        return std::nullopt;
    switch (parent->kind) {
    case ItemKind::View:
        for (const auto &i : lib.items()) {
            if (parent->collectionType == QLatin1String("playlists")) {
                if (i.kind == ItemKind::Playlist)
                    rows.push_back({&i, nullptr});
            } else if (parent->collectionType == QLatin1String("boxsets")) {
                if (i.kind == ItemKind::Collection)
                    rows.push_back({&i, nullptr});
            } else if (i.kind == ItemKind::Playlist) {
                // From version 12 on, playlists are listed inside the library they belong to.
                if (lib.serverMajorVersion() >= 12 && i.viewId == parent->id && hasTypes)
                    rows.push_back({&i, nullptr});
            } else if (i.viewId == parent->id && (i.kind == ItemKind::Album || (i.kind == ItemKind::Track && (recursive || hasTypes)))) {
                rows.push_back({&i, nullptr});
            } else if (i.kind == ItemKind::Artist && hasTypes && i.viewIds.contains(parent->id)) {
                rows.push_back({&i, nullptr});
            }
        }
        break;
    case ItemKind::Album:
        appendTracksOf(lib, parent->id, rows);
        *albumOrder = true;
        break;
    case ItemKind::Playlist:
        for (const auto &e : parent->entries) {
            if (const StandinItem *i = lib.item(e.itemId))
                rows.push_back({i, &e});
        }
        break;
    case ItemKind::Collection:
        for (const QString &c : parent->childIds) {
            const StandinItem *child = lib.item(c);
            if (!child)
                continue;
            rows.push_back({child, nullptr});
            if (recursive && child->kind == ItemKind::Album)
                appendTracksOf(lib, child->id, rows);
        }
        break;
    case ItemKind::Artist:
        for (const auto &i : lib.items()) {
            if ((i.kind == ItemKind::Album || i.kind == ItemKind::Track)
                && (i.artistIds.contains(parent->id) || i.albumArtistIds.contains(parent->id)))
                rows.push_back({&i, nullptr});
        }
        break;
    case ItemKind::Genre:
        for (const auto &i : lib.items()) {
            if ((i.kind == ItemKind::Album || i.kind == ItemKind::Track) && i.genres.contains(parent->name))
                rows.push_back({&i, nullptr});
        }
        break;
    case ItemKind::Track:
        break;
    }
    return rows;
}

} // namespace

void handleItems(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const RecordedRequest &r = ex->request();
    const QString cacheKey = cacheKeyFor(r, userId);
    if (const ItemRows *cached = cacheKey.isEmpty() ? nullptr : server.library().cachedRows(cacheKey)) {
        ex->send(pageOf(server, *cached, r, userId));
        return;
    }
    bool albumOrder = false;
    auto rows = candidates(server, r, &albumOrder);
    if (!rows) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const ItemFilter filter(r);
    std::vector<Row> kept;
    kept.reserve(rows->size());
    for (const Row &row : *rows) {
        if (filter.passes(server.library(), *row.item, userId))
            kept.push_back(row);
    }
    sortRows(server.library(), kept, queryList(r, "SortBy"), queryList(r, "SortOrder"), userId);
    ex->send(pageOf(server, kept, r, userId));
    if (!cacheKey.isEmpty())
        server.library().cacheRows(cacheKey, std::move(kept));
}

namespace {

// A listing of library items of one kind below "ParentId" (artists, genres), filtered, sorted by
// name unless asked otherwise, paged and cached like "/Items".
void handleKindListing(StandinServer &server, const ExchangePtr &ex, const QString &userId,
                       const std::function<bool(const StandinItem &)> &wanted)
{
    const RecordedRequest &r = ex->request();
    const StandinLibrary &lib = server.library();
    const QString parentId = queryValue(r, "ParentId").value_or(QString());
    if (!parentId.isEmpty() && !lib.item(parentId)) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    ItemFilter filter(r);
    filter.include.clear(); // "MediaTypes" and item types describe what the listed items hold here
    filter.mediaTypes.clear();
    const QString cacheKey = cacheKeyFor(r, userId);
    if (const ItemRows *cached = cacheKey.isEmpty() ? nullptr : lib.cachedRows(cacheKey)) {
        ex->send(pageOf(server, *cached, r, userId));
        return;
    }
    std::vector<Row> rows;
    for (const auto &i : lib.items()) {
        if (!wanted(i) || (!parentId.isEmpty() && !i.viewIds.contains(parentId)))
            continue;
        if (filter.passes(lib, i, userId))
            rows.push_back({&i, nullptr});
    }
    QStringList keys = queryList(r, "SortBy");
    if (keys.isEmpty())
        keys = {s("SortName")};
    sortRows(lib, rows, keys, queryList(r, "SortOrder"), userId);
    ex->send(pageOf(server, rows, r, userId));
    if (!cacheKey.isEmpty())
        lib.cacheRows(cacheKey, std::move(rows));
}

} // namespace

// "/Artists/AlbumArtists" and "/Artists": artists of the library below "ParentId".
void handleArtists(StandinServer &server, const ExchangePtr &ex, const QString &userId, bool albumArtistsOnly)
{
    handleKindListing(server, ex, userId, [albumArtistsOnly](const StandinItem &i) {
        return i.kind == ItemKind::Artist && (!albumArtistsOnly || i.isAlbumArtist);
    });
}

void handleGenres(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    handleKindListing(server, ex, userId, [](const StandinItem &i) { return i.kind == ItemKind::Genre; });
}

void handleItem(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &itemId)
{
    const StandinLibrary &lib = server.library();
    const StandinItem *i = lib.item(itemId);
    if (!i || !visibleTo(*i, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    ItemJsonOptions options;
    options.mediaStreams = true;
    options.mediaSources = true;
    if (const auto file = server.mediaFile(itemId))
        options.fileSize = QFileInfo(file->path).size();
    ex->send(Response::json(itemJson(lib, *i, userId, options)));
}

void handleInstantMix(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &itemId)
{
    const StandinLibrary &lib = server.library();
    const StandinItem *seed = lib.item(itemId);
    if (!seed) {
        ex->send(Response::empty(404));
        return;
    }
    QStringList artists = seed->albumArtistIds + seed->artistIds;
    QStringList genres = seed->genres;
    if (seed->kind == ItemKind::Artist)
        artists.append(seed->id);
    if (seed->kind == ItemKind::Genre)
        genres.append(seed->name);
    if (seed->kind == ItemKind::Playlist) {
        for (const auto &e : seed->entries) {
            if (const StandinItem *t = lib.item(e.itemId)) {
                artists += t->artistIds;
                genres += t->genres;
            }
        }
    }
    std::vector<Row> rows;
    const StandinItem *first = nullptr;
    for (const auto &t : lib.items()) {
        if (t.kind != ItemKind::Track)
            continue;
        if (t.id == seed->id) {
            first = &t;
            continue;
        }
        const bool related = t.albumId == seed->id
                             || std::any_of(artists.cbegin(), artists.cend(), [&](const QString &a) { return t.artistIds.contains(a) || t.albumArtistIds.contains(a); })
                             || std::any_of(genres.cbegin(), genres.cend(), [&](const QString &g) { return t.genres.contains(g); });
        if (related)
            rows.push_back({&t, nullptr});
    }
    // A stable shuffle of the related tracks, seeded by the item.
    const size_t seedHash = qHash(seed->id);
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        return qHash(a.item->id, seedHash) < qHash(b.item->id, seedHash);
    });
    if (first)
        rows.insert(rows.begin(), {first, nullptr});
    const int limit = std::max(0, queryInt(ex->request(), "Limit", 200));
    if (int(rows.size()) > limit)
        rows.resize(size_t(limit));
    QJsonArray items;
    ItemJsonOptions options;
    options.mediaStreams = queryList(ex->request(), "Fields").contains(s("MediaStreams"), Qt::CaseInsensitive);
    for (const Row &row : rows)
        items.append(itemJson(lib, *row.item, userId, options));
    ex->send(Response::json(QJsonObject{{s("Items"), items}, {s("TotalRecordCount"), int(rows.size())}, {s("StartIndex"), 0}}));
}

void handleLyrics(StandinServer &server, const ExchangePtr &ex, const QString &trackId)
{
    const auto lines = server.library().lyrics(trackId);
    if (!lines) {
        ex->send(Response::empty(404));
        return;
    }
    bool synced = false;
    for (const auto &l : *lines)
        synced = synced || l.toObject().contains(s("Start"));
    ex->send(Response::json(QJsonObject{
        {s("Metadata"), QJsonObject{{s("IsSynced"), synced}}},
        {s("Lyrics"), *lines},
    }));
}

} // namespace lirra::standin::api_routes
