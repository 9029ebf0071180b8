#pragma once

// Where each item's audio is read from: a local file, a downloaded package's media file, the
// loopback HLS relay, or the server's direct address. Direct streams carry the item's headers
// (the server's token and the user's custom headers), so they follow a redirect only within the
// origin they were meant for, like every other request that carries them; GStreamer's HTTP
// source is told never to follow one by itself.

#include "PlayerItem.h"
#include "StreamTiming.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <optional>

typedef struct _GstElement GstElement;

namespace lirra::platform::audio {

// Same scheme, host and port (a default port counts as written).
bool isSameOrigin(const QUrl &a, const QUrl &b);

struct RedirectStep {
    bool follow = false;
    QUrl target;
    QString refusal; // a message for the user when not followed
};

// The one redirect rule for media requests: same origin only, a bounded number of times.
RedirectStep judgeRedirect(const QUrl &from, const QUrl &target, int hopsSoFar);

// Sets what an HTTP source element sends and how long it waits: the headers, the time-out, one
// retry, and no redirects of its own. Safe on any thread; other sources are left alone.
void configureHttpSource(GstElement *source, const HttpHeaders &headers, int timeoutSeconds);

class MediaRouting
{
public:
    explicit MediaRouting(int timeoutMs);
    ~MediaRouting();
    MediaRouting(const MediaRouting &) = delete;
    MediaRouting &operator=(const MediaRouting &) = delete;

    // The address the pipeline opens for the item inserted as `generation`; made on first use.
    QByteArray uriFor(quint64 generation, const PlayerItem &item);
    // Whether the item's address is the server's own (no relay, no file).
    bool isDirect(quint64 generation) const;
    // A redirect of a direct stream: when the rule allows it, the item reads from `target` from
    // now on (also at a later hand-over).
    RedirectStep redirect(quint64 generation, const QUrl &target);
    // The address a probe ended on after the redirects it followed itself by the same rule.
    void settle(quint64 generation, const QByteArray &uri);
    void release(quint64 generation);
    // A fault the HLS relay met for the item (a refused redirect), as a message; or empty.
    QString relayFault(quint64 generation) const;

    // Where the audio of the HLS stream read from `uri` begins and how long it lasts; nothing
    // for any other address. Any thread.
    static std::optional<StreamTiming> timingOf(const QByteArray &uri);

    // For GStreamer's source-setup, on a streaming thread.
    void configureSource(GstElement *source) const;
    int timeoutMs() const { return m_timeoutMs; }

private:
    struct Route {
        QByteArray uri;            // what the item reads from now
        QList<QByteArray> earlier; // addresses it read from before a redirect
        QUrl relayUrl; // set for an HLS item played through the relay
        HttpHeaders headers;
        int hops = 0;
        bool direct = false;
    };
    void setSourceHeaders(const QByteArray &uri, const HttpHeaders &headers);
    void dropSourceHeaders(const Route &route);

    int m_timeoutMs;
    QHash<quint64, Route> m_routes; // main thread
    mutable QMutex m_mutex;
    QHash<QByteArray, HttpHeaders> m_sourceHeaders; // by address, for the streaming threads
};

} // namespace lirra::platform::audio
