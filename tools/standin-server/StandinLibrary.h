#pragma once

// The stand-in server's state: users, access tokens, library views, albums, artists, tracks,
// playlists, genres, collections, lyrics, per-user favourites and play counts, Quick Connect
// requests. Tests fill it through this control interface; the API routes read and edit it.
// Items are kept as small structs and turned into server JSON only when a page is answered,
// so a library of 50,000 tracks stays cheap.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace lirra::standin {

enum class ItemKind : quint8 { View, Album, Artist, Track, Playlist, Genre, Collection };

struct PlaylistEntry {
    QString entryId; // "PlaylistItemId"
    QString itemId;
};

struct StandinItem {
    ItemKind kind = ItemKind::Track;
    QString id;
    QString name;
    QString sortKey;        // lower-case sort name, compared as is
    QString parentId;       // view of an album, album of a track, playlists view of a playlist
    QString viewId;         // the library the item belongs to (albums, tracks; a playlist's library)
    QString collectionType; // views: "music", "playlists", "boxsets", "movies", ...
    QString albumId;        // tracks
    QStringList artistIds;      // tracks: the performing artists; albums: every track artist
    QStringList albumArtistIds; // tracks and albums
    QStringList genres;         // names
    QStringList viewIds;        // artists and genres: the libraries they appear in
    int indexNumber = 0;
    int discNumber = 0;
    int productionYear = 0;
    qint64 runTimeTicks = 0;
    qint64 created = 0;     // "DateCreated", seconds since 1970 UTC (see dateCreatedText)
    QString codec;          // tracks: "flac", "mp3", "vorbis", "opus", "pcm_s16le", "aac"
    QString container;      // tracks: "flac", "mp3", "ogg", "wav", ...
    int bitRate = 0;
    int sampleRate = 44100;
    int channels = 2;
    std::optional<double> normalizationGain;
    bool hasPrimaryImage = true;
    bool hasBackdrop = false;
    bool isAlbumArtist = false; // artists
    int trackCount = 0;         // albums
    // Playlists
    QList<PlaylistEntry> entries;
    bool openAccess = false;
    QString ownerUserId;
    // Collections
    QStringList childIds;
};

// One row of a query answer: the item, and its playlist entry in playlist listings.
struct ItemRow {
    const StandinItem *item = nullptr;
    const PlaylistEntry *entry = nullptr;
};
using ItemRows = std::vector<ItemRow>;

// "DateCreated" as the server writes it: "2024-03-01T10:00:00.0000000Z".
QString dateCreatedText(const StandinItem &item);

struct StandinUser {
    QString id;
    QString name;
    QString password;
    bool disabled = false;
    bool isAdministrator = false;
    bool hasImage = false;
};

// What tests pass to add items; unset ids are derived from the names.
struct AlbumSpec {
    QString viewId;
    QString name;
    QStringList albumArtistIds;
    int productionYear = 0;
    QStringList genres;
    QString dateCreated;      // ISO text; empty: a date derived from the insertion order
    std::optional<double> normalizationGain;
    bool hasPrimaryImage = true;
    QString id;
};

struct TrackSpec {
    QString albumId;
    QString name;
    int indexNumber = 0;
    int discNumber = 1;
    double seconds = 180;
    QStringList artistIds;    // empty: the album's artists
    QStringList genres;       // empty: the album's genres
    QString codec = QStringLiteral("flac");
    QString container = QStringLiteral("flac");
    int bitRate = 900000;
    int sampleRate = 44100;
    int channels = 2;
    std::optional<double> normalizationGain;
    bool hasPrimaryImage = false; // tracks normally show their album's artwork
    QString dateCreated;
    QString id;
};

// Where Jellyfin 10.10.7 is less kind than the stand-in's own form. Each is a switch of its own;
// ServerQuirks::jellyfin1010() turns on the playlist and answer rules together.
struct ServerQuirks {
    // "PlaylistItemId" is the item's own id: a song listed twice has one entry id twice, a
    // removal by that id takes every copy, and a move picks the first copy.
    bool entryIdIsItemId = false;
    // POST /Playlists/{id}/Items skips items the playlist holds and repeats within the request
    // (204 either way).
    bool addSkipsPresent = false;
    // Move/{n} places the entry by 10.10's rule (StandinLibrary::movePlaylistEntry1010); an
    // index out of range answers 500; an unknown entry, like a removal of one, changes nothing
    // and answers 204.
    bool move1010 = false;
    // DELETE /Items/{id} of an item the user may not delete answers 401 with the JSON string
    // "Unauthorized access" (not 403).
    bool refusedDeleteIs401 = false;
    // The TotalRecordCount of paged answers lies this many below the number of items there are
    // (never below 0); only a short page tells the end.
    int totalRecordCountShortBy = 0;

    // Every playlist and answer rule above; the total stays true (set it apart where wanted).
    static ServerQuirks jellyfin1010()
    {
        ServerQuirks q;
        q.entryIdIsItemId = q.addSkipsPresent = q.move1010 = q.refusedDeleteIs401 = true;
        return q;
    }
};

struct QuickConnectRequest {
    QString secret;
    QString code;
    QString deviceId;
    QString deviceName;
    QString appName;
    QString appVersion;
    QString dateAdded;
    QString approvedUserId; // empty until approved
};

class StandinLibrary
{
public:
    StandinLibrary();

    // Server identity.
    void setServerVersion(const QString &version) { m_version = version; changed(); } // "10.10.7", "12.0.0"
    QString serverVersion() const { return m_version; }
    int serverMajorVersion() const;
    void setServerName(const QString &name) { m_serverName = name; }
    QString serverName() const { return m_serverName; }
    QString serverId() const { return m_serverId; }

    // Users and tokens.
    QString addUser(const QString &name, const QString &password, bool disabled = false, const QString &id = {});
    void setUserDisabled(const QString &userId, bool disabled);
    void setUserImage(const QString &userId, bool hasImage); // gives the user a "PrimaryImageTag"
    const StandinUser *user(const QString &userId) const;
    const StandinUser *userByName(const QString &name) const; // case-insensitive, as the server does
    QString issueToken(const QString &userId);                 // a new 32-hex access token
    void addToken(const QString &token, const QString &userId); // a token of the test's choosing
    void revokeToken(const QString &token);
    void revokeAllTokens();
    // The user a token belongs to, when the token is known and the user enabled.
    std::optional<QString> userForToken(const QString &token) const;
    QStringList tokens() const;
    void adoptToken(const QString &token, const QString &userId) { m_tokens.insert(token, userId); }
    // Called after a token is issued or revoked (the server keeps its media routes in step).
    void setTokensChangedCallback(std::function<void()> callback) { m_tokensChanged = std::move(callback); }
    // Restores tokens kept by a previous run (SHA-256 hex of the token -> user id).
    void setTokenHashes(const QHash<QString, QString> &hashes);
    QHash<QString, QString> tokenHashes() const { return m_tokenHashes; }

    // Quick Connect.
    void setQuickConnectEnabled(bool enabled) { m_quickConnectEnabled = enabled; }
    bool quickConnectEnabled() const { return m_quickConnectEnabled; }
    QuickConnectRequest initiateQuickConnect(const QString &deviceId, const QString &deviceName,
                                             const QString &appName, const QString &appVersion);
    const QuickConnectRequest *quickConnectBySecret(const QString &secret) const;
    QList<QuickConnectRequest> pendingQuickConnect() const; // not yet approved, oldest first
    bool approveQuickConnect(const QString &code, const QString &userId);
    void forgetQuickConnect(const QString &secret);

    // Items.
    QString addView(const QString &name, const QString &collectionType, const QString &id = {});
    QString addArtist(const QString &name, const QString &id = {});
    QString addAlbum(const AlbumSpec &spec);
    QString addTrack(const TrackSpec &spec);
    // Short forms for the common case; the other fields keep the specs' defaults.
    QString addAlbum(const QString &viewId, const QString &name, const QStringList &albumArtistIds,
                     int productionYear = 0, const QStringList &genres = {});
    QString addTrack(const QString &albumId, const QString &name, int indexNumber, double seconds = 180,
                     const QStringList &artistIds = {});
    // A playlist of the given items; created inside the playlists view (made when missing).
    // `viewId` is the library the playlist belongs to on servers of version 12 and later.
    QString addPlaylist(const QString &name, const QString &ownerUserId, const QStringList &itemIds,
                        bool openAccess = false, const QString &viewId = {}, const QString &id = {});
    QString addCollection(const QString &name, const QStringList &childIds, const QString &id = {});
    QString genreId(const QString &name) const; // the id of the genre item of that name
    // Gives an item a "Primary" image or takes it away (genres start without one).
    void setHasPrimaryImage(const QString &id, bool hasImage);
    bool removeItem(const QString &id);         // playlists and collections
    // Pointers stay valid until the library next changes.
    const StandinItem *item(const QString &id) const;
    StandinItem *mutableItem(const QString &id);
    const std::vector<StandinItem> &items() const { return m_items; }
    QString viewOfKind(const QString &collectionType) const; // first view of that kind, or empty
    QStringList viewIds() const;

    // The 10.10 rules in force. Turning on entryIdIsItemId renames the entries already there.
    void setQuirks(const ServerQuirks &quirks);
    const ServerQuirks &quirks() const { return m_quirks; }

    // Playlist editing; false when the playlist or an entry is unknown.
    QList<PlaylistEntry> addToPlaylist(const QString &playlistId, const QStringList &itemIds);
    bool movePlaylistEntry(const QString &playlistId, const QString &entryId, int newIndex);
    bool removePlaylistEntries(const QString &playlistId, const QStringList &entryIds);
    QList<PlaylistEntry> playlistEntries(const QString &playlistId) const;
    // 10.10's move (results from A,B,C): C to 1 and C to 0 give A,C,B (nothing reaches index 0),
    // A to 1 and A to 2 give B,C,A (one place further when moving down). 500 for an index out
    // of range, 204 otherwise (an unknown entry or the same place change nothing); 404 for an
    // unknown playlist.
    int movePlaylistEntry1010(const QString &playlistId, const QString &entryId, int newIndex);
    // The item ids of `itemIds` that 10.10 would add: those not in the playlist, each once.
    QStringList itemsNotInPlaylist(const QString &playlistId, const QStringList &itemIds) const;

    // Lyrics: the server's line objects ("Text", optional "Start" and "Cues").
    void setLyrics(const QString &trackId, const QJsonArray &lines);
    // Timed lines: (start in milliseconds, text).
    void setTimedLyrics(const QString &trackId, const QList<QPair<qint64, QString>> &lines);
    std::optional<QJsonArray> lyrics(const QString &trackId) const;

    // Per-user data.
    void setFavorite(const QString &userId, const QString &itemId, bool favorite);
    bool isFavorite(const QString &userId, const QString &itemId) const;
    void setPlayCount(const QString &userId, const QString &itemId, int count, const QString &lastPlayed = {});
    int playCount(const QString &userId, const QString &itemId) const;
    QString lastPlayedDate(const QString &userId, const QString &itemId) const;

    // A big library for benchmarks: one music view "Large Library" (made here) with the given
    // numbers of album artists, albums and tracks, spread evenly, names with a running number.
    // Returns the view's id.
    QString generateLargeLibrary(int tracks, int albums, int albumArtists);

    // Query answers kept for paging: valid until the library next changes. Every change
    // (adding, editing through mutableItem, favourites, play counts, users) drops them.
    const ItemRows *cachedRows(const QString &key) const;
    void cacheRows(const QString &key, ItemRows rows) const;
    quint64 generation() const { return m_generation; }

    // Ids derived from text: 32 lower-case hex digits, stable across runs.
    static QString deriveId(const QString &text);

private:
    StandinItem &insert(StandinItem item);
    void noteGenres(const QStringList &genres, const QString &viewId);
    void noteArtist(const QString &artistId, const QString &viewId, bool asAlbumArtist);
    qint64 nextDate();
    QString newEntryId(const QString &playlistId);

    QString m_version = QStringLiteral("10.10.7");
    QString m_serverName = QStringLiteral("Lirra Stand-in");
    QString m_serverId;
    QList<StandinUser> m_users;
    QHash<QString, QString> m_tokens;      // token -> user id
    QHash<QString, QString> m_tokenHashes; // sha256(token) -> user id, from an earlier run
    std::function<void()> m_tokensChanged;
    bool m_quickConnectEnabled = true;
    QList<QuickConnectRequest> m_quickConnect;
    std::vector<StandinItem> m_items;
    QHash<QString, qsizetype> m_index;
    QHash<QString, QJsonArray> m_lyrics;
    QHash<QString, QSet<QString>> m_favorites; // user id -> item ids
    struct PlayData {
        int count = 0;
        QString lastPlayed;
    };
    QHash<QString, PlayData> m_plays; // user id + '/' + item id
    int m_dateCounter = 0;
    quint64 m_generation = 0;
    struct CachedRows {
        quint64 generation = 0;
        ItemRows rows;
    };
    mutable QHash<QString, CachedRows> m_rowCache;
    void changed() { ++m_generation; }
    quint64 m_entryCounter = 0;
    ServerQuirks m_quirks;
};

} // namespace lirra::standin
