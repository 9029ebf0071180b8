#pragma once

// A loopback relay for HLS streams. GStreamer's HLS demuxer sends no custom headers on segment
// requests, so an HLS item is played through this relay: it listens on 127.0.0.1 only, answers
// only paths under a random secret, and fetches each playlist, init segment and media segment
// from the server with the item's headers. Relative segment addresses resolve through it by
// themselves; absolute ones to the same server are rewritten to go through it too.
// From registration on it fetches what the first audio needs (the playlist, the init segment and
// the first media segment) one after another, so the player does not wait on them itself.

#include "PlayerItem.h"
#include "StreamTiming.h"

#include <QUrl>

#include <optional>

namespace lirra::platform::audio {

class HlsRelay
{
public:
    // The process-wide relay; started on first use, on a thread of its own.
    static HlsRelay &instance();

    // The relay address standing for `upstream`; valid until unregisterStream. Empty when the
    // relay could not listen.
    virtual QUrl registerStream(const QUrl &upstream, const HttpHeaders &headers, int timeoutMs) = 0;
    virtual void unregisterStream(const QUrl &relayUrl) = 0;
    // A fault the relay met on the stream's behalf that a player should name (a redirect to
    // another origin it refused to follow), as a message for the user; empty when none.
    virtual QString streamFault(const QUrl &relayUrl) const = 0;
    // Where the stream's audio begins and how long it lasts, once its playlist (and init
    // segment) went through; safe on any thread.
    virtual std::optional<StreamTiming> streamTiming(const QUrl &relayUrl) const = 0;

protected:
    virtual ~HlsRelay() = default;
};

} // namespace lirra::platform::audio
