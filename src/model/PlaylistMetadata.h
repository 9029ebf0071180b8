#pragma once

#include "ItemViewData.h"
#include "api/ItemRecords.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace lirra {

struct PlaylistMetadata;

// The playlist tile's playback and download work needs the user context (client, engine and
// download store), which lives above the model; the session layer installs these once at start-up.
//   play      - fetch the first 100 entries, play them from the first (engine's shuffle mode)
//   shuffle   - the same entries in random order, played from the first
//   playNext  - the same entries after the current track
//   playLater - the same entries at the end of the queue
//   download  - the store downloads the playlist (name, "Primary" tag, the download quality)
// Each starts its own task and reports its own failures. Until installed they do nothing.
struct PlaylistTileActions {
    using Action = std::function<void(UserContext &, const PlaylistMetadata &)>;
    Action play, shuffle, playNext, playLater, download;
};
void setPlaylistTileActions(PlaylistTileActions actions);

// A server playlist item; also a library tile. Equal to another playlist when the ids are equal.
struct PlaylistMetadata : public ItemViewData {
    BaseItemDto raw;

    PlaylistMetadata() = default;
    explicit PlaylistMetadata(BaseItemDto item) : raw(std::move(item)) {}

    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const;
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const;
    // The "Primary" entry of the image tags, if any.
    std::optional<QString> primaryImageTag() const;

    // Tile answers: id, the name (or "Unknown"), an empty subtitle; shuffle and download offered,
    // removing a download and adding to a playlist not.
    QString id() const override { return raw.Id; }
    QString title() const override;
    QString subtitle() const override { return QString(); }
    bool canShuffle() const override { return true; }
    bool canDownload() const override { return true; }
    bool canRemoveDownload() const override { return false; }
    bool canAddToPlaylist() const override { return false; }
    std::optional<QUrl> imageURL(const JellyfinClient &client, int size) const override
    {
        return artworkURL(client, size);
    }
    void play(UserContext &userCtx) const override;
    void shuffle(UserContext &userCtx) const override;
    void playNext(UserContext &userCtx) const override;
    void playLater(UserContext &userCtx) const override;
    void download(UserContext &userCtx) const override;
    void removeDownload(UserContext &) const override {}
    void didFavorite(UserContext &) const override {}
    // Always the empty list.
    QCoro::Task<QStringList> getTrackIds(UserContext &userCtx) const override;

    friend bool operator==(const PlaylistMetadata &a, const PlaylistMetadata &b) { return a.raw == b.raw; }
};

inline size_t qHash(const PlaylistMetadata &v, size_t seed = 0)
{
    return qHash(v.raw.Id, seed);
}

} // namespace lirra
