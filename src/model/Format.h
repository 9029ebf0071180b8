#pragma once

#include <QString>

namespace lirra {

// Minutes and seconds of a playback time as "%02d:%02d" ("62:05"; minutes are not folded into
// hours). Non-finite input gives "00:00"; the value is truncated toward zero, so small negative
// times give "00:00" and larger ones show their signs ("00:-3", "-1:-5").
QString formatTime(double seconds);

// What a count text counts.
enum class Counted { songs, albums, artists, playlists, collections, genres };

// "1 album", "0 albums", "1234 albums": the singular for exactly one, in the current
// translation.
QString countText(qint64 count, Counted what);

} // namespace lirra
