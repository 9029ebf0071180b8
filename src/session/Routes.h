#pragma once

// The values a view pushes on a Router to open a page: library items, the favourite songs, an
// album with a track to highlight, a downloaded album or playlist, a library category. Each has
// the equality and hash of its identity only (server ids), so equal values stand for the same
// page; the path is a list and may hold equal values more than once.

#include "api/Json.h"
#include "model/AlbumMetadata.h"
#include "model/ArtistMetadata.h"
#include "model/CollectionMetadata.h"
#include "model/DownloadRecords.h"
#include "model/GenreMetadata.h"
#include "model/PlaylistMetadata.h"

#include <QHashFunctions>
#include <QString>
#include <optional>
#include <variant>

namespace lirra {

// The favourite songs; every value is the same page.
struct FavoritesRoute {
    friend bool operator==(const FavoritesRoute &, const FavoritesRoute &) { return true; }
};

inline size_t qHash(const FavoritesRoute &, size_t seed = 0)
{
    return seed;
}

// An album page that scrolls to and highlights one of its tracks.
struct AlbumTrackRoute {
    AlbumMetadata album;
    QString trackId;

    friend bool operator==(const AlbumTrackRoute &a, const AlbumTrackRoute &b)
    {
        return a.album.raw.Id == b.album.raw.Id && a.trackId == b.trackId;
    }
};

inline size_t qHash(const AlbumTrackRoute &v, size_t seed = 0)
{
    return qHashMulti(seed, v.album.raw.Id, v.trackId);
}

// One of the library's category pages.
enum class LibraryCategoryRoute { artists, albums, songs, playlists, genres, collections };

// Exact and case-sensitive: "genres" gives genres, "Genres" or "genre" nothing.
std::optional<LibraryCategoryRoute> libraryCategoryRouteFromRawValue(const QString &raw);
QString rawValue(LibraryCategoryRoute category);

inline size_t qHash(LibraryCategoryRoute v, size_t seed = 0)
{
    return qHash(rawValue(v), seed);
}

// A downloaded album; `albumId` is the id its tracks are stored under.
struct OfflineAlbumDetailWrapper {
    AlbumMetadata album;
    QString albumId;

    friend bool operator==(const OfflineAlbumDetailWrapper &a, const OfflineAlbumDetailWrapper &b)
    {
        return a.album.raw.Id == b.album.raw.Id && a.albumId == b.albumId;
    }
};

inline size_t qHash(const OfflineAlbumDetailWrapper &v, size_t seed = 0)
{
    return qHashMulti(seed, v.album.raw.Id, v.albumId);
}

// A downloaded playlist, by its playlist id.
struct OfflinePlaylistDetailWrapper {
    DownloadedPlaylist playlist;

    friend bool operator==(const OfflinePlaylistDetailWrapper &a, const OfflinePlaylistDetailWrapper &b)
    {
        return a.playlist.playlistId == b.playlist.playlistId;
    }
};

inline size_t qHash(const OfflinePlaylistDetailWrapper &v, size_t seed = 0)
{
    return qHash(v.playlist.playlistId, seed);
}

// Every kind of value a router's path holds. Two routes are equal when they are of the same
// kind and equal as that kind.
using Route = std::variant<AlbumMetadata, ArtistMetadata, GenreMetadata, CollectionMetadata, PlaylistMetadata,
                           FavoritesRoute, AlbumTrackRoute, LibraryCategoryRoute, OfflineAlbumDetailWrapper,
                           OfflinePlaylistDetailWrapper>;

size_t qHash(const Route &route, size_t seed = 0);

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::LibraryCategoryRoute> {
    using E = lirra::LibraryCategoryRoute;
    static constexpr std::array values{
        std::pair{E::artists, std::string_view("artists")},     std::pair{E::albums, std::string_view("albums")},
        std::pair{E::songs, std::string_view("songs")},         std::pair{E::playlists, std::string_view("playlists")},
        std::pair{E::genres, std::string_view("genres")},       std::pair{E::collections, std::string_view("collections")},
    };
};
