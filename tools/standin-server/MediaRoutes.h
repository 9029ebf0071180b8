#pragma once

// Options of the stand-in's media routes ("/Items/{id}/File", "/Audio/{id}/main.m3u8" and its
// init segment and segments "/Audio/{id}/hls1/main/<n>.mp4", n = -1 for the init segment).

#include "MediaGenerator.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lirra::standin {

class StandinServer;

// Tokens the media routes accept ("ApiKey"/"api_key" query item, "X-Emby-Token" header or the
// Token of an "Authorization: MediaBrowser ..." header). With none set, any non-empty token passes.
void setMediaAccessTokens(StandinServer &server, const QStringList &tokens);

// Folder where HLS packages made from the media files are kept (default: a folder in the temp dir).
void setMediaCacheDir(StandinServer &server, const QString &dir);

// Simulates a server that stops answering mid-stream: for this item's direct file, send the head
// and the file's bytes before offset `bytes`, then keep the connection open without sending more
// (a retry from a later offset gets the head only). Negative clears it.
void setMediaStallAfter(StandinServer &server, const QString &itemId, qint64 bytes);

// Simulates a server whose copy of the item's direct file is cut short: only its first `bytes`
// are sent, announced with a matching "Content-Length" or, with `announceLength` false, without
// one and ended by closing the connection. The item's "MediaSources" still give the whole size.
// Negative clears it.
void setMediaCutShort(StandinServer &server, const QString &itemId, qint64 bytes, bool announceLength = true);
// HLS init segments with (the default, as ffmpeg writes them) or without an edit list, as some
// packagers send them: then nothing in the stream says how much priming the encoder put in front.
void setHlsEditList(StandinServer &server, bool withEditList);
// The HLS package "/Audio/{id}/main.m3u8" serves for the item, made on first use; nothing when the
// item has no media file or it cannot be packaged.
std::optional<HlsPackage> hlsPackage(StandinServer &server, const QString &itemId);
// A slow link for this item's direct file: its body goes out at about `bytesPerSecond`, a new
// rate (or lifting it with 0 or less) applying at once to transfers under way too.
void setMediaThrottle(StandinServer &server, const QString &itemId, qint64 bytesPerSecond);

} // namespace lirra::standin
