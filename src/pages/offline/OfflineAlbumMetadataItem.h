#pragma once

// A downloaded album as a library tile on the downloads page. It offers Shuffle and Remove
// Download, never Download or Add to Playlist, and names no track ids. Its plays read the
// album's tracks from the store (the ones whose file is gone are left out); nothing asks the
// server. Its removal deletes the album's tracks one by one and tells the user what went.

#include "model/DownloadRecords.h"
#include "model/ItemViewData.h"

namespace lirra {

struct OfflineAlbumMetadataItem : public ItemViewData {
    DownloadedAlbum album;
    std::optional<QUrl> artwork; // the stored artwork file, looked up when the tile was made

    OfflineAlbumMetadataItem(DownloadedAlbum album, std::optional<QUrl> artwork)
        : album(std::move(album)), artwork(std::move(artwork))
    {
    }

    QString id() const override { return album.albumId; }
    QString title() const override;    // the name or "Unknown"
    QString subtitle() const override; // the artist or "Unknown"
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
    // Deletes at once: the page asks first. Posts what was removed, or why not.
    void removeDownload(UserContext &userCtx) const override;
    void didFavorite(UserContext &) const override {}
    QCoro::Task<QStringList> getTrackIds(UserContext &) const override;
};

} // namespace lirra
