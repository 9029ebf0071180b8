#pragma once

#include "ItemImages.h"

namespace lirra {

// A server collection (box set) item. Equal to another collection when the ids are equal.
struct CollectionMetadata {
    BaseItemDto raw;

    const QString &id() const { return raw.Id; }
    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const
    {
        return primaryImageURL(serverURLOf(client), raw, size);
    }
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const { return primaryImageURL(serverURL, raw, size); }

    friend bool operator==(const CollectionMetadata &a, const CollectionMetadata &b) { return a.raw == b.raw; }
};

inline size_t qHash(const CollectionMetadata &v, size_t seed = 0)
{
    return qHash(v.raw.Id, seed);
}

} // namespace lirra
