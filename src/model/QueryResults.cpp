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

} // namespace lirra
