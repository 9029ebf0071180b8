#include "AlbumMetadata.h"

#include "ItemImages.h"

namespace lirra {

std::optional<QUrl> AlbumMetadata::artworkURL(const JellyfinClient &client, int size) const
{
    return artworkURL(serverURLOf(client), size);
}

std::optional<QUrl> AlbumMetadata::artworkURL(const QUrl &serverURL, int size) const
{
    return primaryImageURL(serverURL, raw, size);
}

const json::Fields<AlbumMetadata> &AlbumMetadata::jsonFields()
{
    static const json::Fields<AlbumMetadata> f{{"raw", &AlbumMetadata::raw}};
    return f;
}

} // namespace lirra
