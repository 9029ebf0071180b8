#pragma once

// The random plays of the list pages: up to 200 tracks of a collection or a genre in the
// server's random order (optionally only favourites), every track of an artist's albums, each
// played from its first track (Shuffle: shuffled once more here first). Each starts its own
// task through LibraryActions: a second start of the same play while it is fetching is
// ignored, an empty list plays nothing, a failure reaches the session's notices.

#include "components/LibraryActions.h"
#include "model/ArtistMetadata.h"
#include "model/CollectionMetadata.h"
#include "model/GenreMetadata.h"

namespace lirra::LibraryListActions {

inline constexpr int randomTrackLimit = 200;

void playCollection(UserContext &userCtx, const CollectionMetadata &collection, bool favoritesOnly,
                    LibraryActions::Queueing how);
void playGenre(UserContext &userCtx, const GenreMetadata &genre, bool favoritesOnly, LibraryActions::Queueing how);
void playArtist(UserContext &userCtx, const ArtistMetadata &artist, LibraryActions::Queueing how);

// "play", "shuffle", "instantMix" of a row's menu; anything else does nothing.
void runRowAction(UserContext &userCtx, const QString &action, const std::function<void(LibraryActions::Queueing)> &play,
                  const QString &itemId, const QString &title);

} // namespace lirra::LibraryListActions
