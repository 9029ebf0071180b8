#include "QueryResults.h"

namespace lirra {

QList<AlbumMetadata> albumValues(const QList<BaseItemDto> &items)
{
    QList<AlbumMetadata> out;
    out.reserve(items.size());
    for (const BaseItemDto &item : items)
        out.append(AlbumMetadata{item});
    return out;
}

QList<TrackMetadata> trackValues(const QList<BaseItemDto> &items, const std::optional<AlbumMetadata> &album)
{
    QList<TrackMetadata> out;
    out.reserve(items.size());
    for (const BaseItemDto &item : items)
        out.append(TrackMetadata{album, item, std::nullopt});
    return out;
}

QList<AlbumTracks> albumTrackValues(const QList<ArtistAlbumTracks> &albums)
{
    QList<AlbumTracks> out;
    out.reserve(albums.size());
    for (const ArtistAlbumTracks &pair : albums) {
        const AlbumMetadata album{pair.album};
        out.append({album, trackValues(pair.tracks, album)});
    }
    return out;
}

} // namespace lirra
