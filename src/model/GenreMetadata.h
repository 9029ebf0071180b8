#pragma once

#include "ItemImages.h"

namespace lirra {

// A server genre item. Equal to another genre when the ids are equal.
struct GenreMetadata {
    BaseItemDto raw;

    const QString &id() const { return raw.Id; }
    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const
    {
        return primaryImageURL(serverURLOf(client), raw, size);
    }
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const { return primaryImageURL(serverURL, raw, size); }

    friend bool operator==(const GenreMetadata &a, const GenreMetadata &b) { return a.raw == b.raw; }
};

inline size_t qHash(const GenreMetadata &v, size_t seed = 0)
{
    return qHash(v.raw.Id, seed);
}

} // namespace lirra
