// The stand-in server's library state and its control interface (see StandinLibrary.h); its
// users, tokens and Quick Connect requests are in StandinAccounts.cpp.

#include "StandinLibrary.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace lirra::standin {

namespace {

QString sortKeyFor(const QString &name)
{
    // The server drops a leading article when it builds a sort name.
    QString key = name.toLower();
    for (const char *article : {"the ", "a ", "an "}) {
        const QString a = QLatin1String(article);
        if (key.startsWith(a) && key.size() > a.size()) {
            key = key.mid(a.size());
            break;
        }
    }
    return key;
}

} // namespace

StandinLibrary::StandinLibrary() : m_serverId(deriveId(QStringLiteral("server:Lirra Stand-in"))) {}

QString StandinLibrary::deriveId(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

int StandinLibrary::serverMajorVersion() const
{
    const QStringList parts = m_version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? 0 : parts.first().toInt();
}

// --- items ---

StandinItem &StandinLibrary::insert(StandinItem item)
{
    if (item.sortKey.isEmpty())
        item.sortKey = sortKeyFor(item.name);
    if (item.created == 0)
        item.created = nextDate();
    changed();
    auto existing = m_index.constFind(item.id);
    if (existing != m_index.constEnd()) {
        m_items[*existing] = std::move(item);
        return m_items[*existing];
    }
    m_index.insert(item.id, qsizetype(m_items.size()));
    m_items.push_back(std::move(item));
    return m_items.back();
}

qint64 StandinLibrary::nextDate()
{
    // Items added later count as newer, so "DateCreated" sorts are predictable.
    static const qint64 base = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    return base + qint64(m_dateCounter++) * 60;
}

namespace {
qint64 parseDate(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}
} // namespace

QString dateCreatedText(const StandinItem &item)
{
    return QDateTime::fromSecsSinceEpoch(item.created, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.0000000Z"));
}

const ItemRows *StandinLibrary::cachedRows(const QString &key) const
{
    auto it = m_rowCache.constFind(key);
    if (it == m_rowCache.constEnd() || it->generation != m_generation)
        return nullptr;
    return &it->rows;
}

void StandinLibrary::cacheRows(const QString &key, ItemRows rows) const
{
    if (m_rowCache.size() >= 16)
        m_rowCache.clear();
    m_rowCache.insert(key, {m_generation, std::move(rows)});
}

QString StandinLibrary::addView(const QString &name, const QString &collectionType, const QString &id)
{
    StandinItem v;
    v.kind = ItemKind::View;
    v.id = id.isEmpty() ? deriveId(QStringLiteral("view:") + name + QLatin1Char(':') + collectionType) : id;
    v.name = name;
    v.collectionType = collectionType;
    v.viewId = v.id;
    v.hasPrimaryImage = false;
    return insert(std::move(v)).id;
}

QString StandinLibrary::addArtist(const QString &name, const QString &id)
{
    const QString artistId = id.isEmpty() ? deriveId(QStringLiteral("artist:") + name) : id;
    if (const StandinItem *existing = item(artistId); existing && existing->kind == ItemKind::Artist)
        return artistId;
    StandinItem a;
    a.kind = ItemKind::Artist;
    a.id = artistId;
    a.name = name;
    a.hasBackdrop = true;
    return insert(std::move(a)).id;
}

void StandinLibrary::noteArtist(const QString &artistId, const QString &viewId, bool asAlbumArtist)
{
    StandinItem *a = mutableItem(artistId);
    if (!a || a->kind != ItemKind::Artist)
        return;
    if (asAlbumArtist)
        a->isAlbumArtist = true;
    if (!viewId.isEmpty() && !a->viewIds.contains(viewId))
        a->viewIds.append(viewId);
}

void StandinLibrary::noteGenres(const QStringList &genres, const QString &viewId)
{
    for (const QString &g : genres) {
        const QString gid = genreId(g);
        StandinItem *existing = mutableItem(gid);
        if (!existing) {
            StandinItem gi;
            gi.kind = ItemKind::Genre;
            gi.id = gid;
            gi.name = g;
            gi.hasPrimaryImage = false;
            existing = &insert(std::move(gi));
        }
        if (!viewId.isEmpty() && !existing->viewIds.contains(viewId))
            existing->viewIds.append(viewId);
    }
}

QString StandinLibrary::genreId(const QString &name) const
{
    return deriveId(QStringLiteral("genre:") + name);
}

void StandinLibrary::setHasPrimaryImage(const QString &id, bool hasImage)
{
    if (StandinItem *i = mutableItem(id))
        i->hasPrimaryImage = hasImage;
}

QString StandinLibrary::addAlbum(const AlbumSpec &spec)
{
    StandinItem a;
    a.kind = ItemKind::Album;
    a.id = spec.id.isEmpty() ? deriveId(QStringLiteral("album:") + spec.viewId + QLatin1Char(':') + spec.name) : spec.id;
    a.name = spec.name;
    a.parentId = spec.viewId;
    a.viewId = spec.viewId;
    a.albumArtistIds = spec.albumArtistIds;
    a.artistIds = spec.albumArtistIds;
    a.productionYear = spec.productionYear;
    a.genres = spec.genres;
    a.created = parseDate(spec.dateCreated);
    a.normalizationGain = spec.normalizationGain;
    a.hasPrimaryImage = spec.hasPrimaryImage;
    for (const QString &artist : spec.albumArtistIds)
        noteArtist(artist, spec.viewId, true);
    noteGenres(spec.genres, spec.viewId);
    return insert(std::move(a)).id;
}

QString StandinLibrary::addTrack(const TrackSpec &spec)
{
    StandinItem *album = mutableItem(spec.albumId);
    StandinItem t;
    t.kind = ItemKind::Track;
    t.id = spec.id.isEmpty() ? deriveId(QStringLiteral("track:%1:%2:%3:%4")
                                            .arg(spec.albumId).arg(spec.discNumber).arg(spec.indexNumber).arg(spec.name))
                             : spec.id;
    t.name = spec.name;
    t.parentId = spec.albumId;
    t.albumId = spec.albumId;
    t.viewId = album ? album->viewId : QString();
    t.albumArtistIds = album ? album->albumArtistIds : QStringList();
    t.artistIds = spec.artistIds.isEmpty() ? t.albumArtistIds : spec.artistIds;
    t.genres = spec.genres.isEmpty() && album ? album->genres : spec.genres;
    t.indexNumber = spec.indexNumber;
    t.discNumber = spec.discNumber;
    t.productionYear = album ? album->productionYear : 0;
    t.runTimeTicks = qint64(spec.seconds * 10000000.0 + 0.5);
    t.codec = spec.codec;
    t.container = spec.container;
    t.bitRate = spec.bitRate;
    t.sampleRate = spec.sampleRate;
    t.channels = spec.channels;
    t.normalizationGain = spec.normalizationGain;
    t.hasPrimaryImage = spec.hasPrimaryImage;
    t.created = parseDate(spec.dateCreated);
    // The server's sort name of a track leads with its disc and track numbers.
    if (t.discNumber > 0)
        t.sortKey += QStringLiteral("%1 - ").arg(t.discNumber, 4, 10, QLatin1Char('0'));
    if (t.indexNumber > 0)
        t.sortKey += QStringLiteral("%1 - ").arg(t.indexNumber, 4, 10, QLatin1Char('0'));
    t.sortKey += sortKeyFor(t.name);
    for (const QString &artist : t.artistIds)
        noteArtist(artist, t.viewId, false);
    noteGenres(t.genres, t.viewId); // may add genre items, so look the album up again
    album = mutableItem(spec.albumId);
    if (album) {
        album->runTimeTicks += t.runTimeTicks;
        ++album->trackCount;
        for (const QString &artist : t.artistIds) {
            if (!album->artistIds.contains(artist))
                album->artistIds.append(artist);
        }
    }
    return insert(std::move(t)).id;
}

QString StandinLibrary::addAlbum(const QString &viewId, const QString &name, const QStringList &albumArtistIds,
                                 int productionYear, const QStringList &genres)
{
    AlbumSpec spec;
    spec.viewId = viewId;
    spec.name = name;
    spec.albumArtistIds = albumArtistIds;
    spec.productionYear = productionYear;
    spec.genres = genres;
    return addAlbum(spec);
}

QString StandinLibrary::addTrack(const QString &albumId, const QString &name, int indexNumber, double seconds,
                                 const QStringList &artistIds)
{
    TrackSpec spec;
    spec.albumId = albumId;
    spec.name = name;
    spec.indexNumber = indexNumber;
    spec.seconds = seconds;
    spec.artistIds = artistIds;
    return addTrack(spec);
}

QString StandinLibrary::addPlaylist(const QString &name, const QString &ownerUserId, const QStringList &itemIds,
                                    bool openAccess, const QString &viewId, const QString &id)
{
    QString playlistsView = viewOfKind(QStringLiteral("playlists"));
    if (playlistsView.isEmpty())
        playlistsView = addView(QStringLiteral("Playlists"), QStringLiteral("playlists"));
    StandinItem p;
    p.kind = ItemKind::Playlist;
    p.id = id.isEmpty() ? deriveId(QStringLiteral("playlist:") + ownerUserId + QLatin1Char(':') + name) : id;
    p.name = name;
    p.parentId = playlistsView;
    p.viewId = viewId;
    p.ownerUserId = ownerUserId;
    p.openAccess = openAccess;
    const QString pid = insert(std::move(p)).id;
    addToPlaylist(pid, itemIds);
    if (viewId.isEmpty()) {
        // Without a given library the playlist belongs to the library of its first track.
        StandinItem *pl = mutableItem(pid);
        for (const auto &e : pl->entries) {
            if (const StandinItem *t = item(e.itemId); t && !t->viewId.isEmpty()) {
                pl->viewId = t->viewId;
                break;
            }
        }
    }
    return pid;
}

QString StandinLibrary::addCollection(const QString &name, const QStringList &childIds, const QString &id)
{
    QString boxsets = viewOfKind(QStringLiteral("boxsets"));
    if (boxsets.isEmpty())
        boxsets = addView(QStringLiteral("Collections"), QStringLiteral("boxsets"));
    StandinItem c;
    c.kind = ItemKind::Collection;
    c.id = id.isEmpty() ? deriveId(QStringLiteral("collection:") + name) : id;
    c.name = name;
    c.parentId = boxsets;
    c.childIds = childIds;
    return insert(std::move(c)).id;
}

bool StandinLibrary::removeItem(const QString &id)
{
    auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return false;
    changed();
    m_items.erase(m_items.begin() + *it);
    m_index.clear();
    for (qsizetype i = 0; i < qsizetype(m_items.size()); ++i)
        m_index.insert(m_items[i].id, i);
    m_lyrics.remove(id);
    return true;
}

const StandinItem *StandinLibrary::item(const QString &id) const
{
    auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_items[*it];
}

StandinItem *StandinLibrary::mutableItem(const QString &id)
{
    changed();
    auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_items[*it];
}

QString StandinLibrary::viewOfKind(const QString &collectionType) const
{
    for (const auto &i : m_items) {
        if (i.kind == ItemKind::View && i.collectionType == collectionType)
            return i.id;
    }
    return {};
}

QStringList StandinLibrary::viewIds() const
{
    QStringList out;
    for (const auto &i : m_items) {
        if (i.kind == ItemKind::View)
            out.append(i.id);
    }
    return out;
}

// --- playlists ---

QString StandinLibrary::newEntryId(const QString &playlistId)
{
    return deriveId(QStringLiteral("entry:%1:%2").arg(playlistId).arg(++m_entryCounter));
}

QList<PlaylistEntry> StandinLibrary::addToPlaylist(const QString &playlistId, const QStringList &itemIds)
{
    QList<PlaylistEntry> added;
    StandinItem *p = mutableItem(playlistId);
    if (!p || p->kind != ItemKind::Playlist)
        return added;
    // Resolve first: adding may not invalidate `p`, but looking up items must not see a moved vector.
    QList<PlaylistEntry> resolved;
    for (const QString &id : itemIds) {
        const StandinItem *i = item(id);
        if (!i)
            continue;
        if (i->kind == ItemKind::Track) {
            resolved.append({m_quirks.entryIdIsItemId ? id : newEntryId(playlistId), id});
        } else if (i->kind == ItemKind::Album) {
            // Adding an album adds its tracks in disc and track order, as the server does.
            std::vector<const StandinItem *> tracks;
            for (const auto &t : m_items) {
                if (t.kind == ItemKind::Track && t.albumId == id)
                    tracks.push_back(&t);
            }
            std::stable_sort(tracks.begin(), tracks.end(), [](auto *a, auto *b) {
                return std::pair(a->discNumber, a->indexNumber) < std::pair(b->discNumber, b->indexNumber);
            });
            for (auto *t : tracks)
                resolved.append({m_quirks.entryIdIsItemId ? t->id : newEntryId(playlistId), t->id});
        }
    }
    p = mutableItem(playlistId);
    for (const auto &e : resolved) {
        p->entries.append(e);
        if (const StandinItem *t = item(e.itemId))
            p->runTimeTicks += t->runTimeTicks;
    }
    added = resolved;
    return added;
}

bool StandinLibrary::movePlaylistEntry(const QString &playlistId, const QString &entryId, int newIndex)
{
    StandinItem *p = mutableItem(playlistId);
    if (!p || p->kind != ItemKind::Playlist)
        return false;
    for (qsizetype i = 0; i < p->entries.size(); ++i) {
        if (p->entries[i].entryId == entryId) {
            const PlaylistEntry e = p->entries.takeAt(i);
            p->entries.insert(std::clamp<qsizetype>(newIndex, 0, p->entries.size()), e);
            return true;
        }
    }
    return false;
}

bool StandinLibrary::removePlaylistEntries(const QString &playlistId, const QStringList &entryIds)
{
    StandinItem *p = mutableItem(playlistId);
    if (!p || p->kind != ItemKind::Playlist)
        return false;
    for (const QString &e : entryIds) {
        if (std::none_of(p->entries.cbegin(), p->entries.cend(), [&](const PlaylistEntry &x) { return x.entryId == e; }))
            return false;
    }
    p->entries.removeIf([&](const PlaylistEntry &x) { return entryIds.contains(x.entryId); });
    p->runTimeTicks = 0;
    for (const auto &e : p->entries) {
        if (const StandinItem *t = item(e.itemId))
            p->runTimeTicks += t->runTimeTicks;
    }
    return true;
}

QList<PlaylistEntry> StandinLibrary::playlistEntries(const QString &playlistId) const
{
    const StandinItem *p = item(playlistId);
    return p ? p->entries : QList<PlaylistEntry>();
}

// --- the 10.10 forms ---

void StandinLibrary::setQuirks(const ServerQuirks &quirks)
{
    m_quirks = quirks;
    changed();
    if (!quirks.entryIdIsItemId)
        return;
    for (auto &i : m_items) {
        for (auto &e : i.entries)
            e.entryId = e.itemId;
    }
}

int StandinLibrary::movePlaylistEntry1010(const QString &playlistId, const QString &entryId, int newIndex)
{
    StandinItem *p = mutableItem(playlistId);
    if (!p || p->kind != ItemKind::Playlist)
        return 404;
    QList<PlaylistEntry> &list = p->entries;
    const qsizetype oldIndex =
        std::find_if(list.cbegin(), list.cend(), [&](const PlaylistEntry &e) { return e.entryId == entryId; })
        - list.cbegin();
    if (oldIndex == list.size() || oldIndex == newIndex)
        return 204;
    // The entry goes after the one that held the place before it ("prior"); from the top that is
    // the first entry, so nothing is ever put at index 0, and moving down it lands one further.
    const qsizetype prior = newIndex > oldIndex ? newIndex : std::max(newIndex - 1, 0);
    if (prior >= list.size())
        return 500; // index out of range
    const qsizetype adjusted = prior + 1;
    const PlaylistEntry moved = list.takeAt(oldIndex);
    if (newIndex >= list.size())
        list.append(moved);
    else
        list.insert(std::min(adjusted, list.size()), moved);
    return 204;
}

QStringList StandinLibrary::itemsNotInPlaylist(const QString &playlistId, const QStringList &itemIds) const
{
    const StandinItem *p = item(playlistId);
    if (!p)
        return {};
    QSet<QString> present;
    for (const auto &e : p->entries)
        present.insert(e.itemId);
    QStringList out;
    for (const QString &id : itemIds) {
        if (present.contains(id))
            continue;
        present.insert(id);
        out.append(id);
    }
    return out;
}

// --- lyrics ---

void StandinLibrary::setLyrics(const QString &trackId, const QJsonArray &lines)
{
    m_lyrics.insert(trackId, lines);
}

void StandinLibrary::setTimedLyrics(const QString &trackId, const QList<QPair<qint64, QString>> &lines)
{
    QJsonArray out;
    for (const auto &l : lines)
        out.append(QJsonObject{{QStringLiteral("Text"), l.second}, {QStringLiteral("Start"), l.first * 10000}});
    m_lyrics.insert(trackId, out);
}

std::optional<QJsonArray> StandinLibrary::lyrics(const QString &trackId) const
{
    auto it = m_lyrics.constFind(trackId);
    if (it == m_lyrics.constEnd())
        return std::nullopt;
    return *it;
}

// --- user data ---

void StandinLibrary::setFavorite(const QString &userId, const QString &itemId, bool favorite)
{
    changed();
    if (favorite)
        m_favorites[userId].insert(itemId);
    else
        m_favorites[userId].remove(itemId);
}

bool StandinLibrary::isFavorite(const QString &userId, const QString &itemId) const
{
    auto it = m_favorites.constFind(userId);
    return it != m_favorites.constEnd() && it->contains(itemId);
}

void StandinLibrary::setPlayCount(const QString &userId, const QString &itemId, int count, const QString &lastPlayed)
{
    changed();
    m_plays.insert(userId + QLatin1Char('/') + itemId, {count, lastPlayed});
}

int StandinLibrary::playCount(const QString &userId, const QString &itemId) const
{
    return m_plays.value(userId + QLatin1Char('/') + itemId).count;
}

QString StandinLibrary::lastPlayedDate(const QString &userId, const QString &itemId) const
{
    return m_plays.value(userId + QLatin1Char('/') + itemId).lastPlayed;
}

// --- large library ---

QString StandinLibrary::generateLargeLibrary(int tracks, int albums, int albumArtists)
{
    const QString view = addView(QStringLiteral("Large Library"), QStringLiteral("music"));
    albumArtists = std::max(1, albumArtists);
    albums = std::max(1, albums);
    static const QStringList genreNames = {QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Ambient"),
                                           QStringLiteral("Folk"), QStringLiteral("Electronic"),
                                           QStringLiteral("Classical"), QStringLiteral("Pop"), QStringLiteral("Blues")};
    m_items.reserve(m_items.size() + size_t(tracks + albums + albumArtists + genreNames.size()));
    QStringList artistIds;
    artistIds.reserve(albumArtists);
    for (int i = 0; i < albumArtists; ++i)
        artistIds.append(addArtist(QStringLiteral("Artist %1").arg(i + 1, 5, 10, QLatin1Char('0'))));
    QStringList albumIds;
    albumIds.reserve(albums);
    for (int i = 0; i < albums; ++i) {
        AlbumSpec a;
        a.viewId = view;
        a.name = QStringLiteral("Album %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        a.albumArtistIds = {artistIds.at(i % albumArtists)};
        a.productionYear = 1970 + i % 55;
        a.genres = {genreNames.at(i % genreNames.size())};
        albumIds.append(addAlbum(a));
    }
    const int perAlbum = std::max(1, (tracks + albums - 1) / albums);
    for (int i = 0; i < tracks; ++i) {
        TrackSpec t;
        t.albumId = albumIds.at(std::min(albums - 1, i / perAlbum));
        t.name = QStringLiteral("Track %1").arg(i + 1, 6, 10, QLatin1Char('0'));
        t.indexNumber = i % perAlbum + 1;
        t.seconds = 120 + i % 240;
        addTrack(t);
    }
    return view;
}

} // namespace lirra::standin
