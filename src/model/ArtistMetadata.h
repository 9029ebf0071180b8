#pragma once

#include "api/ItemRecords.h"

#include <QUrl>
#include <optional>

namespace lirra {

class JellyfinClient;

// A server artist or album-artist item. Equal to another artist when the ids are equal.
struct ArtistMetadata {
    BaseItemDto raw;

    const QString &id() const { return raw.Id; }
    // The "Primary" artwork; without a "Primary" tag, the backdrop.
    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const;
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const;
    // The first "Backdrop" image; absent when there is none.
    std::optional<QUrl> backdropURL(const JellyfinClient &client, int size) const;
    std::optional<QUrl> backdropURL(const QUrl &serverURL, int size) const;

    friend bool operator==(const ArtistMetadata &a, const ArtistMetadata &b) { return a.raw == b.raw; }
};

inline size_t qHash(const ArtistMetadata &v, size_t seed = 0)
{
    return qHash(v.raw.Id, seed);
}

} // namespace lirra
