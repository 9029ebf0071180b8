#pragma once

// The early look at a queued item: it is opened the way the player will open it (same source,
// headers and decoders) up to its first decoded audio, off the main thread, so a broken track
// fails while the one before it still plays and a redirect is resolved before the hand-over.
// The player probes files and relayed streams; a direct server stream is opened once, when
// it plays.

#include "PlayerItem.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>

namespace lirra::platform::audio {

struct ProbeResult {
    bool ok = false;
    QString message; // for the user, when not ok
    bool mayBeTheServer = false; // see MediaErrors::mayBeTheServer
    double duration = std::numeric_limits<double>::quiet_NaN();
    QByteArray uri;  // the address that answered, after the redirects the rule allowed
};

struct ProbeRequest {
    QByteArray uri;
    HttpHeaders headers; // sent with a direct stream only
    int timeoutMs = 15000;
    bool local = false;
};

class ItemProbe
{
public:
    // Runs the probe on a pool of its own; `done` runs on the main thread, unless `context` has
    // gone by then.
    static void start(ProbeRequest request, QObject *context, std::function<void(const ProbeResult &)> done);
    // The probe itself, blocking; for a worker thread.
    static ProbeResult run(const ProbeRequest &request);
};

} // namespace lirra::platform::audio
