#pragma once

// The library values of the client's queries whose items the views take wrapped: the albums of
// an artist, an artist's top tracks, an album's tracks and an artist's albums with their tracks.
// The client returns the server's items; these wrap them, keeping the server's order.

#include "TrackMetadata.h"
#include "api/JellyfinClient.h"

namespace lirra {

// One album of an artist with its tracks; each track carries the album value.
struct AlbumTracks {
    AlbumMetadata album;
    QList<TrackMetadata> tracks;
};

// getArtistAlbums, getAppearsOnAlbums.
QList<AlbumMetadata> albumValues(const QList<BaseItemDto> &items);
// getArtistTopTracks (no album value), an album's tracks (the album given); no artwork file.
QList<TrackMetadata> trackValues(const QList<BaseItemDto> &items,
                                 const std::optional<AlbumMetadata> &album = std::nullopt);
// getArtistTracks.
QList<AlbumTracks> albumTrackValues(const QList<ArtistAlbumTracks> &albums);

} // namespace lirra
