#pragma once

#include "api/ItemRecords.h"

#include <QUrl>
#include <optional>

namespace lirra {

class JellyfinClient;

// A server album item. Equal to another album when the ids are equal.
struct AlbumMetadata {
    BaseItemDto raw;

    const QString &id() const { return raw.Id; }
    // The album's "Primary" artwork at the size in pixels; absent without a "Primary" tag.
    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const;
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const;

    // Stored form: {"raw": <item>}.
    static const json::Fields<AlbumMetadata> &jsonFields();

    friend bool operator==(const AlbumMetadata &a, const AlbumMetadata &b) { return a.raw == b.raw; }
};

inline size_t qHash(const AlbumMetadata &v, size_t seed = 0)
{
    return qHash(v.raw.Id, seed);
}

} // namespace lirra
