#pragma once

// A server album as a library tile. The page chooses once whether the subtitle names the album
// artist or the release year. Play, Shuffle, Play Next and Play Later fetch the album's tracks
// afresh; Download hands them to the store at the stored quality; a favourite mark downloads
// the album when "offline.autodownload.favorited.album" is on.

#include "model/AlbumMetadata.h"
#include "model/ItemViewData.h"

namespace lirra {

struct AlbumMetadataItem : public ItemViewData {
    AlbumMetadata album;
    bool showArtistAsSubTitle = false;

    AlbumMetadataItem() = default;
    AlbumMetadataItem(AlbumMetadata album, bool showArtistAsSubTitle)
        : album(std::move(album)), showArtistAsSubTitle(showArtistAsSubTitle)
    {
    }

    // The name or "Unknown".
    QString id() const override { return album.raw.Id; }
    QString title() const override;
    // The album artist (or "Unknown"), or the year as plain digits (or "-").
    QString subtitle() const override;
    bool canShuffle() const override { return true; }
    bool canDownload() const override { return true; }
    bool canRemoveDownload() const override { return false; }
    bool canAddToPlaylist() const override { return true; }
    std::optional<QUrl> imageURL(const JellyfinClient &client, int size) const override
    {
        return album.artworkURL(client, size);
    }
    void play(UserContext &userCtx) const override;
    void shuffle(UserContext &userCtx) const override;
    void playNext(UserContext &userCtx) const override;
    void playLater(UserContext &userCtx) const override;
    void download(UserContext &userCtx) const override;
    void removeDownload(UserContext &) const override {}
    void didFavorite(UserContext &userCtx) const override;
    // The ids of a fresh fetch of the album's tracks, in the server's order; the fetch's error
    // is passed on.
    QCoro::Task<QStringList> getTrackIds(UserContext &userCtx) const override;
};

} // namespace lirra
