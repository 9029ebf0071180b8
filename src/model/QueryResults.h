#pragma once

// The library values of the client's queries whose items the views take wrapped: the albums of
// an artist, an artist's top tracks, an album's tracks and an artist's albums with their tracks.
// The artist queries of JellyfinClient return these values (their bodies are in this folder);
// the wrappers below keep the server's order.

#include "TrackMetadata.h"
#include "api/JellyfinClient.h"

namespace lirra {

// One album of an artist with its tracks; each track carries the album value.
struct AlbumTracks {
    AlbumMetadata album;
    QList<TrackMetadata> tracks;
};

// One album value per item (getArtistAlbums, getAppearsOnAlbums).
QList<AlbumMetadata> albumValues(const QList<BaseItemDto> &items);
// One track value per item, each with `album` (none for getArtistTopTracks); no artwork file.
QList<TrackMetadata> trackValues(const QList<BaseItemDto> &items,
                                 const std::optional<AlbumMetadata> &album = std::nullopt);

} // namespace lirra
