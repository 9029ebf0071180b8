#include "ArtistMetadata.h"

#include "ItemImages.h"

namespace lirra {

std::optional<QUrl> ArtistMetadata::artworkURL(const JellyfinClient &client, int size) const
{
    return artworkURL(serverURLOf(client), size);
}

std::optional<QUrl> ArtistMetadata::artworkURL(const QUrl &serverURL, int size) const
{
    // The backdrop only stands in when there is no "Primary" tag at all.
    if (raw.ImageTags && raw.ImageTags->contains(QStringLiteral("Primary")))
        return primaryImageURL(serverURL, raw, size);
    return backdropURL(serverURL, size);
}

std::optional<QUrl> ArtistMetadata::backdropURL(const JellyfinClient &client, int size) const
{
    return backdropURL(serverURLOf(client), size);
}

std::optional<QUrl> ArtistMetadata::backdropURL(const QUrl &serverURL, int size) const
{
    if (!raw.BackdropImageTags || raw.BackdropImageTags->isEmpty())
        return std::nullopt;
    return itemImageURL(serverURL, raw.Id, QStringLiteral("Backdrop"), size, raw.BackdropImageTags->first());
}

} // namespace lirra
