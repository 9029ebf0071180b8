#pragma once

// The relay's inside, shared by its two halves: HlsRelay.cpp runs the server and what it fetches
// ahead, HlsRelayConnection.cpp serves one client connection.

#include "HlsRelay.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <optional>

namespace lirra::platform::audio {

Q_DECLARE_LOGGING_CATEGORY(lcRelay)

namespace relay {

struct Stream {
    QUrl origin; // scheme, host and port of the server
    HttpHeaders headers;
    int timeoutMs = 15000;
    QString fault; // a message for the player, set when a redirect was refused
    std::optional<double> duration;  // the media playlist's length
    std::optional<double> editStart; // where the init segment's edit list starts the track
};

// Ends a relay path whose playlist entry pointed to another server.
inline constexpr char kElsewhere[] = "!elsewhere";
// What is fetched ahead is held whole: larger bodies are left to the live path.
inline constexpr qsizetype kPrefetchLimit = 8 * 1024 * 1024;

class RelayServer;
class RelayConnection;

// What a stream's first audio needs (its playlist, init segment and first media segment),
// fetched one after another from the moment the stream is registered, while the pipeline is
// still being built. A request for one of them is answered from here; a failed one is fetched
// again live, so its fault reaches the player as usual.
struct Prefetch {
    QPointer<QNetworkReply> reply;
    bool done = false;
    bool ok = false;
    QByteArray contentType;
    QByteArray body;
    QUrl finalUrl; // after the redirects followed
    QList<QPointer<RelayConnection>> waiting;
};

// The request for `url` on the stream's server, with its headers.
QNetworkRequest upstreamRequest(const Stream &stream, const QUrl &url);

// One client connection: reads a request and relays it. A body sent whole (a playlist, what was
// fetched ahead) leaves the connection open for the client's next request, so the first audio's
// requests share one connection; a relayed body of its own ends the connection.
class RelayConnection : public QObject
{
public:
    RelayConnection(RelayServer *server, QTcpSocket *socket);
    // The prefetch this connection waits for has ended.
    void onPrefetched(const std::shared_ptr<Prefetch> &prefetch);

private:
    void fetchLive();
    void serveWhole(const QByteArray &contentType, const QByteArray &body, const QUrl &finalUrl);
    void onClientData();
    void startUpstream(const QByteArray &method, const QByteArray &target, const QByteArray &range);
    void onHeaders();
    void pump();
    void onFinished();
    void fail(int status);
    void finish();
    void nextRequest();
    void noteFault(int stream, const QString &message);
    void sniffInit(const QByteArray &chunk);
    QString rewritePlaylist(const QString &text, const QUrl &playlistUrl) const;
    QString relayAddress(const QString &uri, const QUrl &playlistUrl) const;

    RelayServer *m_server;
    QTcpSocket *m_socket;
    QByteArray m_request;
    QPointer<QNetworkReply> m_reply;
    bool m_headSent = false;
    bool m_rewrite = false;
    bool m_head = false;
    bool m_finished = false;
    bool m_parsed = false; // a request was read and is being answered
    bool m_keepAlive = false; // the client may send another request on this connection
    Stream m_streamInfo;
    QByteArray m_playlist;
    QByteArray m_relayBase; // "http://127.0.0.1:<port>/<secret>/<n>"
    QUrl m_origin;
    int m_stream = 0;
    QUrl m_url;
    QByteArray m_method;
    QByteArray m_range;
    QByteArray m_sniff; // the start of a body that may be an init segment
    bool m_sniffing = true;
};

class RelayServer : public QObject
{
public:
    RelayServer();

    bool listen()
    {
        m_tcp = new QTcpServer(this);
        if (!m_tcp->listen(QHostAddress::LocalHost, 0)) {
            qCWarning(lcRelay) << "the HLS relay could not listen on loopback";
            return false;
        }
        m_port = m_tcp->serverPort();
        m_nam = new QNetworkAccessManager(this);
        // The relayed requests carry the custom headers: stay on the origin they were meant for.
        m_nam->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        connect(m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_tcp->nextPendingConnection())
                new RelayConnection(this, s);
        });
        return true;
    }

    QByteArray secret() const { return m_secret; }
    quint16 port() const { return m_port; }
    QNetworkAccessManager *nam() const { return m_nam; }

    // On the relay's thread: starts fetching the stream's playlist ahead of the player.
    void prefetchStream(int n, const QByteArray &rest);
    // The prefetch of `rest` ("<n>/<path>?<query>"), taken out of the cache; or null.
    // Also notes that the player asked for it, so it is never fetched ahead after that.
    std::shared_ptr<Prefetch> takePrefetch(const QByteArray &rest)
    {
        m_asked.insert(rest);
        return m_prefetched.take(rest);
    }
    void dropPrefetches(int n);

    QMutex mutex;
    QHash<int, Stream> streams;

private:
    void startPrefetch(int n, const QByteArray &rest, bool playlist, const QList<QByteArray> &then);
    static QList<QByteArray> firstAudioOf(int n, const Stream &stream, const QByteArray &playlist, const QUrl &playlistUrl);

    QHash<QByteArray, std::shared_ptr<Prefetch>> m_prefetched;
    QSet<QByteArray> m_asked;
    QByteArray m_secret;
    QTcpServer *m_tcp = nullptr;
    QNetworkAccessManager *m_nam = nullptr;
    quint16 m_port = 0;
};

} // namespace relay

} // namespace lirra::platform::audio
