// The stand-in server's API routes: system information, sign-in and Quick Connect, library
// queries with paging, sorting and filters, playlist editing, favourites, lyrics, instant mixes,
// item images and playback reports. One route table at the bottom; small handlers above it.

#include "ItemJson.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <functional>

namespace lirra::standin {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// --- request helpers ---

// Query items are matched case-insensitively, as the server's model binding does.
std::optional<QString> queryValue(const RecordedRequest &r, const char *name)
{
    const QLatin1String want(name);
    for (const auto &item : r.queryItems()) {
        if (item.first.compare(want, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return std::nullopt;
}

QStringList queryList(const RecordedRequest &r, const char *name, QChar separator = QLatin1Char(','))
{
    const auto v = queryValue(r, name);
    if (!v)
        return {};
    QStringList out = v->split(separator, Qt::SkipEmptyParts);
    for (auto &x : out)
        x = x.trimmed();
    return out;
}

std::optional<bool> queryBool(const RecordedRequest &r, const char *name)
{
    const auto v = queryValue(r, name);
    if (!v)
        return std::nullopt;
    if (v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

int queryInt(const RecordedRequest &r, const char *name, int fallback)
{
    const auto v = queryValue(r, name);
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    return ok ? n : fallback;
}

Response badRequest(const QByteArray &text)
{
    return Response::text(text, 400);
}

std::optional<QJsonObject> jsonBody(const RecordedRequest &r)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

using UserHandler = std::function<void(const ExchangePtr &, const QString &userId)>;

// Calls that need a signed-in user answer 401 with an empty body without a valid token.
Handler signedIn(StandinServer &server, UserHandler handler)
{
    return [&server, handler = std::move(handler)](const ExchangePtr &ex) {
        const auto userId = server.authenticatedUserId(ex->request());
        if (!userId) {
            ex->send(Response::empty(401));
            return;
        }
        handler(ex, *userId);
    };
}

QString pathPart(const ExchangePtr &ex, const QString &pattern, const char *name)
{
    const auto values = StandinServer::matchPattern(pattern, ex->request().path);
    return values ? values->value(QLatin1String(name)) : QString();
}

// --- item queries ---

using Row = ItemRow;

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

bool visibleTo(const StandinItem &item, const QString &userId)
{
    return item.kind != ItemKind::Playlist || item.openAccess || item.ownerUserId == userId;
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

// --- images ---

QByteArray renderImage(const QString &key, int width, int height, bool png)
{
    // One colour per item, so artwork of different items differs visibly.
    const size_t h = qHash(key);
    const QColor base = QColor::fromHsv(int(h % 360), 140 + int((h >> 9) % 80), 150 + int((h >> 17) % 80));
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(160));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    const int d = std::min(width, height) / 2;
    painter.drawEllipse(QPoint(width / 2, height / 2), d / 2, d / 2);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (png || !image.save(&buffer, "JPEG", 85)) {
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "PNG");
    }
    return bytes;
}

void handleImage(StandinServer &server, const ExchangePtr &ex, bool userImage)
{
    const RecordedRequest &r = ex->request();
    const QStringList parts = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts); // Items|Users, id, Images, type[, index]
    const QString id = parts.value(1);
    const QString type = parts.value(3);
    const StandinLibrary &lib = server.library();
    bool exists = false;
    if (userImage) {
        const StandinUser *u = lib.user(id);
        exists = u && u->hasImage && type.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    } else if (const StandinItem *i = lib.item(id)) {
        if (type.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0)
            exists = i->hasPrimaryImage && !(i->kind == ItemKind::Playlist && i->entries.isEmpty());
        else if (type.compare(QLatin1String("Backdrop"), Qt::CaseInsensitive) == 0)
            exists = i->hasBackdrop;
    }
    if (!exists) {
        ex->send(Response::empty(404));
        return;
    }
    const bool backdrop = type.compare(QLatin1String("Backdrop"), Qt::CaseInsensitive) == 0;
    int width = queryInt(r, "fillWidth", queryInt(r, "maxWidth", queryInt(r, "width", 0)));
    int height = queryInt(r, "fillHeight", queryInt(r, "maxHeight", queryInt(r, "height", 0)));
    if (width <= 0 && height <= 0) {
        width = backdrop ? 640 : 300;
        height = backdrop ? 360 : 300;
    } else if (width <= 0) {
        width = height;
    } else if (height <= 0) {
        height = width;
    }
    width = std::clamp(width, 1, 1600);
    height = std::clamp(height, 1, 1600);
    const bool png = queryValue(r, "format").value_or(QString()).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    static QHash<QString, QByteArray> cache;
    const QString cacheKey = QStringLiteral("%1/%2/%3x%4/%5").arg(id, type).arg(width).arg(height).arg(png);
    auto it = cache.constFind(cacheKey);
    if (it == cache.constEnd()) {
        if (cache.size() > 512)
            cache.clear();
        it = cache.insert(cacheKey, renderImage(id + type, width, height, png));
    }
    Response response;
    response.status = 200;
    response.contentType = it->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    response.body = *it;
    response.headers = {{"Cache-Control", "public"},
                        {"ETag", '"' + imageTag(id, type).toLatin1() + '"'},
                        {"Last-Modified", "Mon, 01 Jan 2024 09:00:00 GMT"}};
    ex->send(response);
}

// --- sign-in ---

QJsonObject authenticationResult(StandinServer &server, const StandinUser &user, const RecordedRequest &r)
{
    auto auth = StandinServer::parseAuthorization(r.header("Authorization"));
    if (auth.isEmpty())
        auth = StandinServer::parseAuthorization(r.header("X-Emby-Authorization"));
    const QString token = server.issueToken(user.id);
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
    const StandinLibrary &lib = server.library();
    return QJsonObject{
        {s("User"), userJson(lib, user)},
        {s("SessionInfo"), QJsonObject{
            {s("PlayState"), QJsonObject{{s("CanSeek"), false}, {s("IsPaused"), false}, {s("IsMuted"), false}, {s("RepeatMode"), s("RepeatNone")}, {s("PlaybackOrder"), s("Default")}}},
            {s("AdditionalUsers"), QJsonArray()},
            {s("Capabilities"), QJsonObject{{s("PlayableMediaTypes"), QJsonArray()}, {s("SupportedCommands"), QJsonArray()}, {s("SupportsMediaControl"), false}, {s("SupportsPersistentIdentifier"), true}}},
            {s("RemoteEndPoint"), s("127.0.0.1")},
            {s("PlayableMediaTypes"), QJsonArray()},
            {s("Id"), StandinLibrary::deriveId(QStringLiteral("session:") + token)},
            {s("UserId"), user.id},
            {s("UserName"), user.name},
            {s("Client"), auth.value(s("Client"))},
            {s("LastActivityDate"), now},
            {s("LastPlaybackCheckIn"), s("0001-01-01T00:00:00.0000000Z")},
            {s("DeviceName"), auth.value(s("Device"))},
            {s("DeviceId"), auth.value(s("DeviceId"))},
            {s("ApplicationVersion"), auth.value(s("Version"))},
            {s("IsActive"), true},
            {s("SupportsMediaControl"), false},
            {s("SupportsRemoteControl"), false},
            {s("NowPlayingQueue"), QJsonArray()},
            {s("NowPlayingQueueFullItems"), QJsonArray()},
            {s("HasCustomDeviceName"), false},
            {s("ServerId"), lib.serverId()},
            {s("SupportedCommands"), QJsonArray()},
        }},
        {s("AccessToken"), token},
        {s("ServerId"), lib.serverId()},
    };
}

void handleAuthenticateByName(StandinServer &server, const ExchangePtr &ex)
{
    const auto body = jsonBody(ex->request());
    // Jellyfin refuses a sign-in without a user name as a bad request, not as a wrong password.
    if (!body || !body->value(s("Username")).isString() || body->value(s("Username")).toString().isEmpty()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const StandinUser *user = server.library().userByName(body->value(s("Username")).toString());
    if (user && user->disabled) {
        ex->send(Response::text("The user account is disabled. Please consult with your administrator.", 403));
        return;
    }
    if (!user || body->value(s("Pw")).toString() != user->password) {
        ex->send(Response::text("Error processing request.", 401));
        return;
    }
    ex->send(Response::json(authenticationResult(server, *user, ex->request())));
}

QJsonObject quickConnectJson(const QuickConnectRequest &q)
{
    return QJsonObject{
        {s("Authenticated"), !q.approvedUserId.isEmpty()},
        {s("Secret"), q.secret},
        {s("Code"), q.code},
        {s("DeviceId"), q.deviceId},
        {s("DeviceName"), q.deviceName},
        {s("AppName"), q.appName},
        {s("AppVersion"), q.appVersion},
        {s("DateAdded"), q.dateAdded},
    };
}

const Response kQuickConnectDisabled = Response::text("Quick connect is disabled", 401);

void handleQuickConnectInitiate(StandinServer &server, const ExchangePtr &ex)
{
    StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    auto auth = StandinServer::parseAuthorization(ex->request().header("Authorization"));
    if (auth.isEmpty())
        auth = StandinServer::parseAuthorization(ex->request().header("X-Emby-Authorization"));
    const QuickConnectRequest q = lib.initiateQuickConnect(auth.value(s("DeviceId")), auth.value(s("Device")),
                                                           auth.value(s("Client")), auth.value(s("Version")));
    Q_EMIT server.quickConnectInitiated(q.code);
    ex->send(Response::json(quickConnectJson(q)));
}

void handleQuickConnectState(StandinServer &server, const ExchangePtr &ex)
{
    const StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    const QuickConnectRequest *q = lib.quickConnectBySecret(queryValue(ex->request(), "secret").value_or(QString()));
    if (!q) {
        ex->send(Response::json(QJsonValue(s("Unknown secret")), 404));
        return;
    }
    ex->send(Response::json(quickConnectJson(*q)));
}

void handleAuthenticateWithQuickConnect(StandinServer &server, const ExchangePtr &ex)
{
    StandinLibrary &lib = server.library();
    if (!lib.quickConnectEnabled()) {
        ex->send(kQuickConnectDisabled);
        return;
    }
    const auto body = jsonBody(ex->request());
    if (!body || !body->value(s("Secret")).isString()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const QString secret = body->value(s("Secret")).toString();
    const QuickConnectRequest *q = lib.quickConnectBySecret(secret);
    if (!q) {
        ex->send(Response::json(QJsonValue(s("Unknown secret")), 404));
        return;
    }
    const StandinUser *user = lib.user(q->approvedUserId);
    if (!user) {
        ex->send(Response::text("Quick connect result not authorized", 401));
        return;
    }
    if (user->disabled) {
        ex->send(Response::text("The user account is disabled. Please consult with your administrator.", 403));
        return;
    }
    const StandinUser copy = *user;
    lib.forgetQuickConnect(secret); // a secret signs in once
    ex->send(Response::json(authenticationResult(server, copy, ex->request())));
}

// --- playlists and favourites ---

// The playlist of the path, when the user may change it; otherwise answers and returns null.
StandinItem *editablePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId, const QString &id)
{
    StandinItem *p = server.library().mutableItem(id);
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return nullptr;
    }
    if (p->ownerUserId != userId) {
        ex->send(Response::text("User does not have permission to edit this playlist.", 403));
        return nullptr;
    }
    return p;
}

void handleCreatePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const RecordedRequest &r = ex->request();
    QJsonObject body;
    if (!r.body.isEmpty()) {
        const auto parsed = jsonBody(r);
        if (!parsed) {
            ex->send(badRequest("Error processing request."));
            return;
        }
        body = *parsed;
    }
    // Older clients send the fields as query items.
    const QString name = body.contains(s("Name")) ? body.value(s("Name")).toString() : queryValue(r, "Name").value_or(QString());
    QStringList ids;
    if (body.value(s("Ids")).isArray()) {
        for (const auto &v : body.value(s("Ids")).toArray())
            ids.append(v.toString());
    } else {
        ids = queryList(r, "Ids");
    }
    if (name.isEmpty()) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    const QString owner = body.value(s("UserId")).toString(queryValue(r, "UserId").value_or(userId));
    if (owner != userId && !server.library().user(userId)->isAdministrator) {
        ex->send(Response::text("User does not have permission to create playlists for another user.", 403));
        return;
    }
    const QString id = server.library().addPlaylist(name, owner, ids, body.value(s("IsPublic")).toBool(false), {},
                                                    StandinLibrary::deriveId(QStringLiteral("playlist:%1:%2:%3").arg(owner, name).arg(QDateTime::currentMSecsSinceEpoch())));
    ex->send(Response::json(QJsonObject{{s("Id"), id}}));
}

void handleAddToPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    if (!editablePlaylist(server, ex, userId, id))
        return;
    QStringList ids = queryList(ex->request(), "ids");
    if (server.library().quirks().addSkipsPresent)
        ids = server.library().itemsNotInPlaylist(id, ids);
    server.library().addToPlaylist(id, ids);
    ex->send(Response::empty(204));
}

void handlePlaylistItems(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const StandinLibrary &lib = server.library();
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    const StandinItem *p = lib.item(id);
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    std::vector<Row> rows;
    for (const auto &e : p->entries) {
        if (const StandinItem *i = lib.item(e.itemId))
            rows.push_back({i, &e});
    }
    ex->send(pageOf(server, rows, ex->request(), userId));
}

// 10.10 removes every entry of each id and says nothing of the ids it did not find.
void removePlaylistEntries1010(StandinLibrary &lib, const QString &playlistId, const QStringList &entryIds)
{
    QStringList present;
    for (const auto &e : lib.playlistEntries(playlistId)) {
        if (entryIds.contains(e.entryId) && !present.contains(e.entryId))
            present.append(e.entryId);
    }
    if (!present.isEmpty())
        lib.removePlaylistEntries(playlistId, present);
}

void handleRemoveFromPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}/Items"), "id");
    if (!editablePlaylist(server, ex, userId, id))
        return;
    if (server.library().quirks().move1010) {
        removePlaylistEntries1010(server.library(), id, queryList(ex->request(), "entryIds"));
        ex->send(Response::empty(204));
        return;
    }
    if (!server.library().removePlaylistEntries(id, queryList(ex->request(), "entryIds"))) {
        ex->send(badRequest("No playlist entry with the given id."));
        return;
    }
    ex->send(Response::empty(204));
}

void handleMovePlaylistItem(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString pattern = s("/Playlists/{id}/Items/{entry}/Move/{index}");
    const QString id = pathPart(ex, pattern, "id");
    bool ok = false;
    const int index = pathPart(ex, pattern, "index").toInt(&ok);
    if (!ok || index < 0) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    if (!editablePlaylist(server, ex, userId, id))
        return;
    if (server.library().quirks().move1010) {
        const int status = server.library().movePlaylistEntry1010(id, pathPart(ex, pattern, "entry"), index);
        ex->send(status == 500 ? Response::text("Index was out of range.", 500) : Response::empty(status));
        return;
    }
    if (!server.library().movePlaylistEntry(id, pathPart(ex, pattern, "entry"), index)) {
        ex->send(badRequest("No playlist entry with the given id."));
        return;
    }
    ex->send(Response::empty(204));
}

void handleGetPlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const StandinItem *p = server.library().item(pathPart(ex, s("/Playlists/{id}"), "id"));
    if (!p || p->kind != ItemKind::Playlist || !visibleTo(*p, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    QJsonArray itemIds;
    for (const auto &e : p->entries)
        itemIds.append(e.itemId);
    ex->send(Response::json(QJsonObject{
        {s("OpenAccess"), p->openAccess},
        {s("Shares"), QJsonArray{QJsonObject{{s("UserId"), p->ownerUserId}, {s("CanEdit"), true}}}},
        {s("ItemIds"), itemIds},
    }));
}

void handleUpdatePlaylist(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const QString id = pathPart(ex, s("/Playlists/{id}"), "id");
    StandinItem *p = editablePlaylist(server, ex, userId, id);
    if (!p)
        return;
    const auto body = jsonBody(ex->request());
    if (!body) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    if (body->value(s("Name")).isString() && !body->value(s("Name")).toString().isEmpty()) {
        p->name = body->value(s("Name")).toString();
        p->sortKey = p->name.toLower();
    }
    if (body->value(s("IsPublic")).isBool())
        p->openAccess = body->value(s("IsPublic")).toBool();
    ex->send(Response::empty(204));
}

void handleDeleteItem(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    StandinLibrary &lib = server.library();
    const QString id = pathPart(ex, s("/Items/{id}"), "id");
    const StandinItem *i = lib.item(id);
    if (!i || !visibleTo(*i, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    const bool allowed = (i->kind == ItemKind::Playlist && i->ownerUserId == userId)
                         || (i->kind == ItemKind::Collection && lib.user(userId)->isAdministrator);
    if (!allowed && lib.quirks().refusedDeleteIs401) {
        ex->send(Response::rawJson("\"Unauthorized access\"", 401));
        return;
    }
    if (!allowed) {
        ex->send(Response::text("User does not have permission to delete this item.", 403));
        return;
    }
    lib.removeItem(id);
    ex->send(Response::empty(204));
}

void handleFavorite(StandinServer &server, const ExchangePtr &ex, const QString &userId, bool favorite)
{
    StandinLibrary &lib = server.library();
    const QString id = ex->request().path.section(QLatin1Char('/'), -1);
    const StandinItem *i = lib.item(id);
    if (!i || !visibleTo(*i, userId)) {
        ex->send(Response::empty(404));
        return;
    }
    lib.setFavorite(userId, id, favorite);
    ex->send(Response::json(userDataJson(lib, userId, id)));
}

void handlePlaybackReport(StandinServer &server, const ExchangePtr &ex, const QString &userId)
{
    const auto body = jsonBody(ex->request());
    if (!ex->request().body.isEmpty() && !body) {
        ex->send(badRequest("Error processing request."));
        return;
    }
    // As on the server, starting a track counts as playing it.
    if (body && ex->request().path.compare(QLatin1String("/Sessions/Playing"), Qt::CaseInsensitive) == 0) {
        StandinLibrary &lib = server.library();
        const QString itemId = body->value(s("ItemId")).toString();
        if (lib.item(itemId)) {
            const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
            lib.setPlayCount(userId, itemId, lib.playCount(userId, itemId) + 1, now);
        }
    }
    ex->send(Response::empty(204));
}

QJsonObject viewsResult(const StandinLibrary &lib, const QString &userId)
{
    QJsonArray items;
    for (const auto &i : lib.items()) {
        if (i.kind == ItemKind::View)
            items.append(itemJson(lib, i, userId));
    }
    return QJsonObject{{s("Items"), items}, {s("TotalRecordCount"), items.size()}, {s("StartIndex"), 0}};
}

} // namespace

void registerApiRoutes(StandinServer &server)
{
    StandinServer *srv = &server;
    auto &S = server;

    // Public: no token needed.
    S.route("GET", s("/System/Info/Public"), [srv](const ExchangePtr &ex) {
        ex->send(Response::json(publicSystemInfoJson(srv->library(), srv->url())));
    });
    S.route("GET", s("/System/Ping"), [](const ExchangePtr &ex) { ex->send(Response::json(QJsonValue(s("Jellyfin Server")))); });
    S.route("POST", s("/Users/AuthenticateByName"), [srv](const ExchangePtr &ex) { handleAuthenticateByName(*srv, ex); });
    S.route("GET", s("/QuickConnect/Enabled"), [srv](const ExchangePtr &ex) {
        ex->send(Response::json(QJsonValue(srv->library().quickConnectEnabled())));
    });
    S.route("POST", s("/QuickConnect/Initiate"), [srv](const ExchangePtr &ex) { handleQuickConnectInitiate(*srv, ex); });
    S.route("GET", s("/QuickConnect/Initiate"), [srv](const ExchangePtr &ex) { handleQuickConnectInitiate(*srv, ex); });
    S.route("GET", s("/QuickConnect/Connect"), [srv](const ExchangePtr &ex) { handleQuickConnectState(*srv, ex); });
    S.route("POST", s("/Users/AuthenticateWithQuickConnect"), [srv](const ExchangePtr &ex) { handleAuthenticateWithQuickConnect(*srv, ex); });
    S.route("GET", s("/Items/{id}/Images/{type}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, false); });
    S.route("GET", s("/Items/{id}/Images/{type}/{index}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, false); });
    S.route("GET", s("/Users/{id}/Images/{type}"), [srv](const ExchangePtr &ex) { handleImage(*srv, ex, true); });

    // Signed in.
    S.route("GET", s("/System/Info"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        ex->send(Response::json(systemInfoJson(srv->library(), srv->url())));
    }));
    S.route("POST", s("/QuickConnect/Authorize"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        const QString target = queryValue(ex->request(), "userId").value_or(userId);
        if (!srv->library().approveQuickConnect(queryValue(ex->request(), "code").value_or(QString()), target)) {
            ex->send(Response::json(QJsonValue(s("Unknown quick connect code")), 404));
            return;
        }
        ex->send(Response::json(QJsonValue(true)));
    }));
    S.route("GET", s("/Users/Me"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(userJson(srv->library(), *srv->library().user(userId))));
    }));
    S.route("GET", s("/Users/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        const StandinUser *u = srv->library().user(pathPart(ex, s("/Users/{id}"), "id"));
        ex->send(u ? Response::json(userJson(srv->library(), *u)) : Response::empty(404));
    }));
    S.route("GET", s("/UserViews"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(viewsResult(srv->library(), userId)));
    }));
    S.route("GET", s("/Users/{user}/Views"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        ex->send(Response::json(viewsResult(srv->library(), userId)));
    }));

    S.route("GET", s("/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleItems(*srv, ex, userId); }));
    S.route("GET", s("/Users/{user}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleItems(*srv, ex, userId); }));
    S.route("GET", s("/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleItem(*srv, ex, userId, pathPart(ex, s("/Items/{id}"), "id"));
    }));
    S.route("GET", s("/Users/{user}/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleItem(*srv, ex, userId, pathPart(ex, s("/Users/{user}/Items/{id}"), "id"));
    }));
    S.route("DELETE", s("/Items/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleDeleteItem(*srv, ex, userId); }));
    S.route("GET", s("/Items/{id}/InstantMix"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) {
        handleInstantMix(*srv, ex, userId, pathPart(ex, s("/Items/{id}/InstantMix"), "id"));
    }));
    S.route("GET", s("/Audio/{id}/Lyrics"), signedIn(S, [srv](const ExchangePtr &ex, const QString &) {
        handleLyrics(*srv, ex, pathPart(ex, s("/Audio/{id}/Lyrics"), "id"));
    }));
    S.route("GET", s("/Artists/AlbumArtists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleArtists(*srv, ex, userId, true); }));
    S.route("GET", s("/Artists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleArtists(*srv, ex, userId, false); }));
    S.route("GET", s("/Genres"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGenres(*srv, ex, userId); }));
    S.route("GET", s("/MusicGenres"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGenres(*srv, ex, userId); }));

    S.route("POST", s("/Playlists"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleCreatePlaylist(*srv, ex, userId); }));
    S.route("GET", s("/Playlists/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleGetPlaylist(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleUpdatePlaylist(*srv, ex, userId); }));
    S.route("GET", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handlePlaylistItems(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleAddToPlaylist(*srv, ex, userId); }));
    S.route("DELETE", s("/Playlists/{id}/Items"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleRemoveFromPlaylist(*srv, ex, userId); }));
    S.route("POST", s("/Playlists/{id}/Items/{entry}/Move/{index}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleMovePlaylistItem(*srv, ex, userId); }));

    S.route("POST", s("/UserFavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, true); }));
    S.route("DELETE", s("/UserFavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, false); }));
    S.route("POST", s("/Users/{user}/FavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, true); }));
    S.route("DELETE", s("/Users/{user}/FavoriteItems/{id}"), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handleFavorite(*srv, ex, userId, false); }));

    for (const char *path : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped", "/Sessions/Playing/Ping"})
        S.route("POST", s(path), signedIn(S, [srv](const ExchangePtr &ex, const QString &userId) { handlePlaybackReport(*srv, ex, userId); }));
}

} // namespace lirra::standin
