#pragma once

// A downloaded playlist as a library tile on the downloads page: the same gates as the album
// tile. Its plays take the playlist's downloaded tracks in playlist order (the ones no longer
// downloaded, or whose file is gone, are left out); its removal deletes the playlist record
// and its artwork, and the tracks stay downloaded.

#include "model/DownloadRecords.h"
#include "model/ItemViewData.h"

namespace lirra {

struct OfflinePlaylistMetadataItem : public ItemViewData {
    DownloadedPlaylist playlist;
    std::optional<QUrl> artwork;

    OfflinePlaylistMetadataItem(DownloadedPlaylist playlist, std::optional<QUrl> artwork)
        : playlist(std::move(playlist)), artwork(std::move(artwork))
    {
    }

    QString id() const override { return playlist.playlistId; }
    QString title() const override;    // the stored name or "Unknown"
    QString subtitle() const override; // "12 songs"
    bool canShuffle() const override { return true; }
    bool canDownload() const override { return false; }
    bool canRemoveDownload() const override { return true; }
    bool canAddToPlaylist() const override { return false; }
    std::optional<QUrl> imageURL(const JellyfinClient &, int) const override { return artwork; }
    void play(UserContext &userCtx) const override;
    void shuffle(UserContext &userCtx) const override;
    void playNext(UserContext &userCtx) const override;
    void playLater(UserContext &userCtx) const override;
    void download(UserContext &) const override {}
    void removeDownload(UserContext &userCtx) const override;
    void didFavorite(UserContext &) const override {}
    QCoro::Task<QStringList> getTrackIds(UserContext &) const override;
};

} // namespace lirra
