#pragma once

// The work behind the tile and row actions: fetch the tracks of an item, then play, shuffle or
// queue them on the session's engine; instant mixes; downloads of albums, playlists and
// favourites. Each call starts its own task and returns at once. A task keeps what it needs
// (the client, the store) and checks the session after every wait, so it never touches a
// session that ended meanwhile. A failure is posted on the session's ActionNotices.

#include "model/SettingsValues.h"
#include "model/TrackMetadata.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace lirra {

class JellyfinClient;
class UserContext;
class JellyfinDownloadManager;

class LibraryActions
{
    Q_DECLARE_TR_FUNCTIONS(LibraryActions)
public:
    enum class Queueing { play, shuffle, playNext, playLater };

    // The tracks of an item, fetched with the session's client.
    using Fetch = std::function<QCoro::Task<QList<TrackMetadata>>(JellyfinClient client)>;
    // Store work that may throw (fetch and download inside the store).
    using StoreWork = std::function<QCoro::Task<void>(std::shared_ptr<JellyfinDownloadManager> store, DownloadQuality quality)>;

    // Fetches, then plays from the first track (shuffled in random order first for `shuffle`;
    // the engine follows its own shuffle mode either way), or inserts after the current track,
    // or appends. An empty list leaves the queue as it is. `title` names the item in a notice.
    static void queue(UserContext &userCtx, Fetch fetch, Queueing how, QString title);

    // The server's instant mix of the item, played from its first track; nothing when the
    // engine has no client yet.
    static void instantMix(UserContext &userCtx, QString itemId, QString title);

    // Runs `work` on the session's store with the stored download quality (read now).
    static void download(UserContext &userCtx, StoreWork work, QString title);

    // The favourites tile's actions ("play", "shuffle", "playNext", "playLater", "download"):
    // the 100 most recently added favourite songs of the library (Shuffle: 100 in the server's
    // random order); Download hands up to 1000 to the store.
    static void favorites(UserContext &userCtx, const QString &action);

    // Playlist tiles' actions (the first 100 entries; Download hands the playlist to the store).
    // Installed once; anything that shows tiles calls it.
    static void installPlaylistTileActions();

    // The tracks of a page of server items, without album values.
    static QList<TrackMetadata> tracksOf(const QList<BaseItemDto> &items, const std::optional<AlbumMetadata> &album = {});

    static constexpr int playlistTileLimit = 100;
    static constexpr int favoritesPlayLimit = 100;
    static constexpr int favoritesDownloadLimit = 1000;
};

} // namespace lirra
