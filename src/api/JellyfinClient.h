#pragma once

// One signed-in connection to a Jellyfin server: the user, the access token, the server's
// version and the transport. A JellyfinClient is a cheap, immutable handle: copies share one
// transport (one QNetworkAccessManager, so connections are reused), and every running
// operation keeps the shared state alive, so a handle may be dropped while requests are in
// flight. Use it on the thread that created it (the main thread).
//
// Failures are thrown: NetworkError (no answer, time-out), json::JsonError (a body that cannot
// be encoded or decoded), HTTPStatusError (an error status where one is reported),
// JellyfinClientErrors (the cases named there).
//
// GCC 12 cannot compile a braced list of string literals inside a co_await expression
// ("array used as initializer"): build a QueryItems list in a local first, then co_await.

#include "AccountRecords.h"
#include "ClientConfiguration.h"
#include "HTTPClient.h"
#include "ItemRecords.h"
#include "JellyfinClientErrors.h"
#include "NetworkError.h"
#include "ReportRecords.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace lirra {

// The library values of the artist queries (model/AlbumMetadata.h, model/TrackMetadata.h and
// model/QueryResults.h, which also hold those four operations: include them to call one).
struct AlbumMetadata;
struct TrackMetadata;
struct AlbumTracks;

class JellyfinClient
{
public:
    using User = lirra::User;
    using BaseItemDto = lirra::BaseItemDto;
    using Configuration = lirra::ClientConfiguration;
    using PublicSystemInfo = lirra::PublicSystemInfo;
    using QuickConnectResult = lirra::QuickConnectResult;
    using AuthenticationResult = lirra::AuthenticationResult;
    using PlaylistDto = lirra::PlaylistDto;
    using ItemSortBy = lirra::ItemSortBy;

    // An empty token makes a client for offline mode; no server version when the server was not
    // asked.
    JellyfinClient(Configuration config, User user, QString accessToken,
                   std::optional<QString> serverVersion = std::nullopt);

    // The most items one answer may hold (past it the query fails with TooManyItemsError).
    static constexpr qsizetype kMaxAnswerItems = 200000;
    // Tests only: a smaller bound (0 restores the real one).
    static void setMaxAnswerItemsForTesting(qsizetype items);

    const Configuration &config() const;
    const User &user() const;
    const QString &accessToken() const;
    const std::optional<QString> &serverVersion() const;
    // The first number of the version text ("10.10.7" -> 10, ".12.1" -> 12); absent without a
    // version or when that piece is not a number.
    std::optional<int> serverMajorVersion() const;
    static std::optional<int> majorVersion(const std::optional<QString> &version);
    const HTTPClient &httpClient() const;
    // The same connection, its requests in `group` (so their owner can abort them together).
    JellyfinClient withRequestGroup(std::shared_ptr<RequestGroup> group) const;

    // ---- request headers ----------------------------------------------------------------------

    // MediaBrowser Client="..",Device="..",DeviceId="..",Version=".."[,Token=".."]
    static QString authorizationHeader(const Configuration &config, const std::optional<QString> &token);
    // Accept and Content-Type set to application/json, Authorization added with the token.
    static void applyHeaders(QNetworkRequest &request, const Configuration &config, const QString &token);
    // Accept and Content-Type set, Authorization added without a token.
    static void applyJSONHeaders(QNetworkRequest &request, const Configuration &config);
    // Accept set, Authorization added without a token.
    static void applyPublicHeaders(QNetworkRequest &request, const Configuration &config);
    // Accept set, Authorization added with the token.
    static void applyTokenHeaders(QNetworkRequest &request, const Configuration &config, const QString &token);

    // ---- server checks and sign-in (each makes its own transport for the one call) -------------

    // Does a saved server answer? 2 s time-out; never throws. Status 200 with a body that is not
    // the record still counts as an answer (both fields absent).
    static QCoro::Task<std::optional<PublicSystemInfo>> probeServer(QUrl serverURL);
    // Is this address a Jellyfin server? Throws NetworkError or JellyfinClientErrors::notJellyfinServer.
    static QCoro::Task<PublicSystemInfo> getPublicSystemInfo(QUrl serverURL);
    // Is the stored token still accepted? Never throws.
    static QCoro::Task<bool> validateAccessToken(Configuration config, QString accessToken);
    // 401 throws authorizationFailure; another error status whose body is not the result (a
    // disabled account's 403) throws HTTPStatusError; a 2xx body that does not decode throws
    // the decoding error. The Quick Connect calls below read their answers the same way.
    static QCoro::Task<JellyfinClient> authenticateByName(Configuration config, QString username, QString password,
                                                          std::optional<QString> serverVersion);
    // Never throws.
    static QCoro::Task<bool> isQuickConnectEnabled(Configuration config);
    static QCoro::Task<QuickConnectResult> initiateQuickConnect(Configuration config);
    static QCoro::Task<QuickConnectResult> getQuickConnectState(Configuration config, QString secret);
    static QCoro::Task<JellyfinClient> authenticateWithQuickConnect(Configuration config, QString secret,
                                                                    std::optional<QString> serverVersion);

    // ---- stream and image addresses (no request; the token travels as "ApiKey") --------------

    // transcode: "/Audio/<id>/main.m3u8" with audioBitRate in bits per second (320000 ...
    // 64000); otherwise "/Items/<id>/File" (bit rate and session id unused).
    QUrl streamURL(const QString &itemId, bool transcode, int audioBitRate, const QString &playSessionId) const;
    // "/Users/<id>/Images/Primary"; absent when the user has no image tag.
    std::optional<QUrl> userImageURL(int size) const;

    // ---- playlist editing and favourites (a non-2xx answer throws HTTPStatusError) -----------

    QCoro::Task<void> createPlaylist(QString name, bool isPublic, QStringList itemIds) const;
    QCoro::Task<void> addToPlaylist(QString playlistId, QStringList itemIds) const;
    QCoro::Task<PlaylistDto> getPlaylist(QString playlistId) const;
    QCoro::Task<void> updatePlaylist(QString playlistId, QString name, bool isPublic) const;
    // A server answers a move or removal of an entry it does not hold (or a move it does not
    // carry out) with success: read the playlist back to know what it holds.
    QCoro::Task<void> movePlaylistItem(QString playlistId, QString entryId, int newIndex) const;
    // entryIds: one entry id, or several joined with ",".
    QCoro::Task<void> removeFromPlaylist(QString playlistId, QString entryIds) const;
    QCoro::Task<void> deleteItem(QString itemId) const;
    QCoro::Task<void> markFavorite(QString itemId) const;
    QCoro::Task<void> unmarkFavorite(QString itemId) const;

    // ---- library queries -----------------------------------------------------------------------
    // A body that does not decode throws its decoding error, or HTTPStatusError when the
    // status was not 2xx (a stale library id, an expired token, a server fault).

    // "/Items" with "userId" first, then the caller's items; no items gives the user's views.
    QCoro::Task<BaseItemDtoQueryResult> getItems(QueryItems query = {}) const;
    QCoro::Task<BaseItemDtoQueryResult> getPlaylists(std::optional<QString> libraryId, QList<ItemSortBy> sortBy,
                                                     SortOrder sortOrder, int startIndex, int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getAlbumTracks(QString albumId) const;
    QCoro::Task<BaseItemDtoQueryResult> getPlaylistItems(QString playlistId, int startIndex, int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getFavoriteTracks(QString parentId, bool random, int startIndex,
                                                          int limit) const;
    QCoro::Task<LyricDto> getLyrics(QString trackId) const;
    QCoro::Task<BaseItemDto> getItem(QString itemId) const;
    // Up to 100 albums, newest first, each with its tracks (each track carrying its album); one
    // request per album, in order.
    QCoro::Task<QList<AlbumTracks>> getArtistTracks(QString artistId) const;
    // randomOrder: the "Random" artist sort ("Random,SortName"); otherwise "SortName".
    QCoro::Task<BaseItemDtoQueryResult> getAlbumArtists(QString parentId, QString searchTerm, int startIndex,
                                                        int limit, bool randomOrder, SortOrder sortOrder,
                                                        bool favoritesOnly) const;
    // The albums in the server's order.
    QCoro::Task<QList<AlbumMetadata>> getArtistAlbums(QString artistId) const;
    QCoro::Task<QList<AlbumMetadata>> getAppearsOnAlbums(QString artistId) const;
    // The tracks in the server's order, without album values.
    QCoro::Task<QList<TrackMetadata>> getArtistTopTracks(QString artistId, int limit) const;
    // The genre named exactly so, else one whose name differs only in letter case, else the first
    // result; none throws JellyfinClientErrors::notFound.
    QCoro::Task<BaseItemDto> findGenre(QString libraryId, QString genreName) const;
    QCoro::Task<BaseItemDtoQueryResult> getGenres(QString parentId, int startIndex, int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getGenreTracks(QString parentId, QString genreId, bool favoritesOnly,
                                                       int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getCollections(int startIndex, int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getCollectionTracks(QString collectionId, bool favoritesOnly,
                                                            int limit) const;
    QCoro::Task<BaseItemDtoQueryResult> getInstantMix(QString itemId) const;

    // ---- playback reports (an error status is logged, not thrown) ------------------------------

    QCoro::Task<void> reportPlaybackStart(PlaybackStartInfo info) const;
    QCoro::Task<void> reportPlaybackProgress(PlaybackProgressInfo info) const;
    QCoro::Task<void> reportPlaybackStopped(PlaybackStopInfo info) const;

    struct Shared;

private:
    JellyfinClient() = default;
    std::shared_ptr<const Shared> d;
};

} // namespace lirra
