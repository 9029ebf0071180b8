#pragma once

// The context menus of the library tiles, the favourites tile, the track rows and the carousel
// rows: which entries each offers, in order, for the item's gates, favourite flag, download
// state and artists. The models run the chosen entry's action (MenuActions below).

#include "MenuEntry.h"

#include "model/DownloadStatus.h"

namespace lirra {

class ItemViewData;
struct TrackMetadata;

namespace MenuActions {
inline const QString play = QStringLiteral("play");
inline const QString shuffle = QStringLiteral("shuffle");
inline const QString playNext = QStringLiteral("playNext");
inline const QString playLater = QStringLiteral("playLater");
inline const QString instantMix = QStringLiteral("instantMix");
inline const QString favorite = QStringLiteral("favorite"); // flips the flag either way
inline const QString download = QStringLiteral("download");
inline const QString removeDownload = QStringLiteral("removeDownload");
inline const QString addToPlaylist = QStringLiteral("addToPlaylist");
inline const QString deleteItem = QStringLiteral("delete");
inline const QString removeFromQueue = QStringLiteral("removeFromQueue");
inline const QString goToArtist = QStringLiteral("goToArtist"); // argument: the artist id
} // namespace MenuActions

// Play, Shuffle (canShuffle), Play Next, Play Later, Instant Mix, divider, Favorite or
// Unfavorite, Download (canDownload), Remove Download (canRemoveDownload), Add to Playlist
// (canAddToPlaylist), then a divider and Delete Playlist when the page can delete.
QList<MenuEntry> tileMenu(const ItemViewData &data, bool isFavorite, bool canDelete);

// Play, Shuffle, Play Next, Play Later, divider, Download.
QList<MenuEntry> favoritesTileMenu();

// Play, Play Next, Play Later, Instant Mix, Remove from Queue (canRemove), the artist entries
// (none; one "Go to Artist"; a "Go to Artist" submenu of every artist), divider, Favorite or
// Unfavorite, the download entry chosen by the status, Add to Playlist.
QList<MenuEntry> trackRowMenu(const TrackMetadata &track, bool isFavorite, DownloadStatus::Kind status, bool canRemove);

// Play Next, Play Later, Instant Mix, divider, Add to Playlist.
QList<MenuEntry> carouselRowMenu();

// The downloads page's tiles, which never ask the server: Play, Shuffle (canShuffle), Play
// Next, Play Later, divider, Remove Download (canRemoveDownload).
QList<MenuEntry> offlineTileMenu(const ItemViewData &data);

// A row of an offline page: Play, Play Next, Play Later, divider, Remove Download; a row whose
// file is gone offers only Remove Download.
QList<MenuEntry> offlineTrackRowMenu(bool playable);

} // namespace lirra
