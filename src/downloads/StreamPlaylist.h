#pragma once

// The HLS playlists of a stream-package download. Their addresses are resolved against the
// playlist's own; requests to them carry the server's token and custom headers, so a playlist
// that names another origin is marked and never followed.

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>

namespace lirra::downloads {

struct StreamPlaylist {
    std::optional<QUrl> init;    // #EXT-X-MAP
    QList<QUrl> segments;        // media segments in order
    std::optional<QUrl> variant; // first #EXT-X-STREAM-INF target (a master playlist)
    bool ended = false;          // #EXT-X-ENDLIST seen
    bool encrypted = false;      // an #EXT-X-KEY other than METHOD=NONE
    bool foreignOrigin = false;  // some address lies on another scheme, host or port
};

StreamPlaylist parseStreamPlaylist(const QByteArray &body, const QUrl &base);

// Same scheme, host and port (the port defaulted by scheme).
bool isSameOrigin(const QUrl &a, const QUrl &b);

} // namespace lirra::downloads
