#include "HlsRelay.h"

#include "MediaErrors.h"
#include "MediaRouting.h"
#include "StreamTiming.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <utility>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcRelay, "lirra.audio.relay")

namespace {

struct Stream {
    QUrl origin; // scheme, host and port of the server
    HttpHeaders headers;
    int timeoutMs = 15000;
    QString fault; // a message for the player, set when a redirect was refused
    std::optional<double> duration;  // the media playlist's length
    std::optional<double> editStart; // where the init segment's edit list starts the track
};

// Ends a relay path whose playlist entry pointed to another server.
constexpr char kElsewhere[] = "!elsewhere";
// What is fetched ahead is held whole: larger bodies are left to the live path.
constexpr qsizetype kPrefetchLimit = 8 * 1024 * 1024;

QByteArray randomSecret()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return bytes.toHex();
}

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

QNetworkRequest upstreamRequest(const Stream &stream, const QUrl &url)
{
    QNetworkRequest request(url);
    for (const auto &h : stream.headers)
        request.setRawHeader(h.first, h.second);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(stream.timeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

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
    RelayServer() : m_secret(randomSecret()) {}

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

RelayConnection::RelayConnection(RelayServer *server, QTcpSocket *socket)
    : QObject(socket), m_server(server), m_socket(socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &RelayConnection::onClientData);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
    // Heads and small bodies go out at once rather than after the client's delayed ACK.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void RelayConnection::onClientData()
{
    m_request += m_socket->readAll();
    if (m_request.size() > 64 * 1024) {
        m_socket->abort();
        return;
    }
    if (m_parsed)
        return; // the next request waits for this one's answer
    const int end = m_request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = m_request.left(end).split('\n');
    m_request.remove(0, end + 4);
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 3) {
        fail(400);
        return;
    }
    QByteArray range;
    m_keepAlive = first[2] == "HTTP/1.1";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        if (name.compare("Range", Qt::CaseInsensitive) == 0)
            range = line.mid(colon + 1).trimmed();
        else if (name.compare("Connection", Qt::CaseInsensitive) == 0 && line.mid(colon + 1).trimmed().toLower().contains("close"))
            m_keepAlive = false;
    }
    const QByteArray method = first[0];
    m_parsed = true;
    if (method != "GET" && method != "HEAD") {
        fail(405);
        return;
    }
    startUpstream(method, first[1], range);
}

void RelayConnection::startUpstream(const QByteArray &method, const QByteArray &target, const QByteArray &range)
{
    // "/<secret>/<n>/<upstream path>?<query>"
    const QByteArray prefix = '/' + m_server->secret() + '/';
    if (!target.startsWith(prefix)) {
        fail(404);
        return;
    }
    const QByteArray rest = target.mid(prefix.size());
    if (rest.endsWith(kElsewhere)) {
        // An address the playlist put on another server: never fetched with the headers.
        const int n = rest.chopped(qsizetype(qstrlen(kElsewhere))).toInt();
        noteFault(n, MediaErrors::redirectedElsewhere());
        fail(502);
        return;
    }
    const int slash = rest.indexOf('/');
    bool ok = false;
    const int n = rest.left(slash).toInt(&ok);
    Stream stream;
    {
        QMutexLocker lock(&m_server->mutex);
        if (!ok || slash < 0 || !m_server->streams.contains(n)) {
            lock.unlock();
            fail(404);
            return;
        }
        stream = m_server->streams.value(n);
    }
    m_origin = stream.origin;
    m_stream = n;
    m_relayBase = "http://127.0.0.1:" + QByteArray::number(m_server->port()) + prefix + QByteArray::number(n);
    m_streamInfo = stream;
    m_url = QUrl::fromEncoded(stream.origin.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                              + rest.mid(slash));
    m_range = range;
    m_head = method == "HEAD";
    m_rewrite = m_url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
    if (!m_head && range.isEmpty()) {
        if (const auto prefetch = m_server->takePrefetch(rest)) {
            if (prefetch->done)
                onPrefetched(prefetch);
            else
                prefetch->waiting.append(this);
            return;
        }
    }
    fetchLive();
}

void RelayConnection::onPrefetched(const std::shared_ptr<Prefetch> &prefetch)
{
    if (prefetch->ok)
        serveWhole(prefetch->contentType, prefetch->body, prefetch->finalUrl);
    else
        fetchLive();
}

void RelayConnection::fetchLive()
{
    QNetworkRequest request = upstreamRequest(m_streamInfo, m_url);
    if (!m_range.isEmpty())
        request.setRawHeader("Range", m_range);
    m_reply = m_head ? m_server->nam()->head(request) : m_server->nam()->get(request);
    m_reply->setReadBufferSize(512 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &RelayConnection::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &RelayConnection::pump);
    connect(m_reply, &QNetworkReply::finished, this, &RelayConnection::onFinished);
}

void RelayConnection::onHeaders()
{
    if (m_headSent || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    if (code >= 300 && code < 400)
        return; // followed by the access manager
    if (m_rewrite && code == 200)
        return; // the rewritten playlist is sent whole at the end
    QByteArray head = "HTTP/1.1 " + QByteArray::number(code) + " "
                      + m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
    for (const char *name : {"Content-Type", "Content-Length", "Content-Range", "Accept-Ranges"}) {
        if (m_reply->hasRawHeader(name))
            head += QByteArray(name) + ": " + m_reply->rawHeader(name) + "\r\n";
    }
    if (!m_reply->hasRawHeader("Content-Length") && !m_head) {
        // Length unknown: the end of the connection ends the body.
    }
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
    m_headSent = true;
    pump();
}

void RelayConnection::pump()
{
    if (!m_reply)
        return;
    if (m_rewrite && !m_headSent) {
        m_playlist += m_reply->readAll();
        if (m_playlist.size() > 8 * 1024 * 1024)
            fail(502);
        return;
    }
    if (!m_headSent)
        return;
    while (m_reply && m_reply->bytesAvailable() > 0 && m_socket->bytesToWrite() < 1024 * 1024) {
        const QByteArray chunk = m_reply->read(256 * 1024);
        sniffInit(chunk); // before the player can have the bytes
        m_socket->write(chunk);
    }
    if (m_finished)
        finish();
}

// An init segment tells where the track's presentation begins (its edit list, or without one
// the encoder's priming): kept for the player, which trims what comes before.
void RelayConnection::sniffInit(const QByteArray &chunk)
{
    if (!m_sniffing)
        return;
    m_sniff += chunk;
    if (!StreamTimingParser::looksLikeInitSegment(m_sniff) || m_sniff.size() > 1024 * 1024) {
        m_sniffing = false;
        m_sniff.clear();
        return;
    }
    if (const auto start = StreamTimingParser::presentationStart(m_sniff)) {
        m_sniffing = false;
        m_sniff.clear();
        QMutexLocker lock(&m_server->mutex);
        if (auto it = m_server->streams.find(m_stream); it != m_server->streams.end())
            it->editStart = start;
    }
}

void RelayConnection::onFinished()
{
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool transportError = error != QNetworkReply::NoError && int(error) < 200;
    if (!m_headSent) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (m_rewrite && status.toInt() == 200 && !transportError) {
            m_playlist += m_reply->readAll();
            serveWhole({}, m_playlist, m_reply->url());
            return;
        }
        if (status.isValid() && !transportError) {
            onHeaders();
        } else {
            qCInfo(lcRelay) << "upstream request failed:" << int(error);
            if (error == QNetworkReply::InsecureRedirectError)
                noteFault(m_stream, MediaErrors::redirectedElsewhere());
            else if (error == QNetworkReply::TooManyRedirectsError)
                noteFault(m_stream, MediaErrors::tooManyRedirects());
            fail(error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError ? 504 : 502);
            return;
        }
    }
    if (transportError) {
        // The server broke off mid-body: break the client's body too, so it sees the fault.
        m_reply->deleteLater();
        m_reply = nullptr;
        m_socket->abort();
        return;
    }
    m_finished = true;
    pump();
}

// A whole body at hand (a playlist, or what was fetched ahead): sent in one go, a playlist
// rewritten to go through the relay.
void RelayConnection::serveWhole(const QByteArray &contentType, const QByteArray &body, const QUrl &finalUrl)
{
    if (m_rewrite) {
        if (const auto duration = StreamTimingParser::playlistDuration(body)) {
            QMutexLocker lock(&m_server->mutex);
            if (auto it = m_server->streams.find(m_stream); it != m_server->streams.end())
                it->duration = duration;
        }
        const QByteArray out = rewritePlaylist(QString::fromUtf8(body), finalUrl).toUtf8();
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\nContent-Length: "
                        + QByteArray::number(out.size()) + (m_keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n"));
        if (!m_head)
            m_socket->write(out);
    } else {
        QByteArray head = "HTTP/1.1 200 OK\r\n";
        if (!contentType.isEmpty())
            head += "Content-Type: " + contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size())
                + (m_keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
        m_socket->write(head);
        sniffInit(body);
        m_socket->write(body);
    }
    m_headSent = true;
    if (m_reply) { // a live playlist, read whole
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_keepAlive)
        nextRequest();
    else
        finish();
}

// The answer is out whole: the connection waits for the client's next request.
void RelayConnection::nextRequest()
{
    m_parsed = false;
    m_headSent = false;
    m_finished = false;
    m_rewrite = false;
    m_head = false;
    m_playlist.clear();
    m_range.clear();
    m_sniff.clear();
    m_sniffing = true;
    if (!m_request.isEmpty())
        QMetaObject::invokeMethod(this, &RelayConnection::onClientData, Qt::QueuedConnection);
}

void RelayConnection::noteFault(int stream, const QString &message)
{
    QMutexLocker lock(&m_server->mutex);
    if (auto it = m_server->streams.find(stream); it != m_server->streams.end())
        it->fault = message;
}

// Every address in the playlist, resolved against where the playlist came from (after the
// redirects followed), goes through the relay: on the stream's own server with the headers,
// elsewhere to a refusal.
QString RelayConnection::rewritePlaylist(const QString &text, const QUrl &playlistUrl) const
{
    static const QRegularExpression attribute(QStringLiteral("URI=\"([^\"]*)\""));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!trimmed.startsWith(QLatin1Char('#'))) {
            line = relayAddress(trimmed, playlistUrl);
            continue;
        }
        QString rewritten;
        qsizetype last = 0;
        auto it = attribute.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            rewritten += line.mid(last, m.capturedStart(1) - last) + relayAddress(m.captured(1), playlistUrl);
            last = m.capturedEnd(1);
        }
        line = rewritten + line.mid(last);
    }
    return lines.join(QLatin1Char('\n'));
}

QString RelayConnection::relayAddress(const QString &uri, const QUrl &playlistUrl) const
{
    const QUrl target = playlistUrl.resolved(QUrl(uri));
    if (!isSameOrigin(target, m_origin))
        return QString::fromUtf8(m_relayBase) + QLatin1String(kElsewhere);
    return QString::fromUtf8(m_relayBase) + target.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

void RelayConnection::fail(int status)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (!m_headSent) {
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + " Relay\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        m_headSent = true;
    }
    m_socket->disconnectFromHost();
}

void RelayConnection::finish()
{
    if (m_reply && m_reply->bytesAvailable() > 0)
        return; // pump() drains the rest as the socket empties
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_socket->disconnectFromHost();
}

void RelayServer::prefetchStream(int n, const QByteArray &rest)
{
    startPrefetch(n, rest, true, {});
}

void RelayServer::startPrefetch(int n, const QByteArray &rest, bool playlist, const QList<QByteArray> &then)
{
    Stream stream;
    {
        QMutexLocker lock(&mutex);
        if (!streams.contains(n))
            return;
        stream = streams.value(n);
    }
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0 || m_prefetched.contains(rest) || m_asked.contains(rest))
        return; // the player is there already: the rest would come too late
    const QUrl url = QUrl::fromEncoded(stream.origin.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                       + rest.mid(slash));
    auto p = std::make_shared<Prefetch>();
    QNetworkReply *reply = m_nam->get(upstreamRequest(stream, url));
    p->reply = reply;
    m_prefetched.insert(rest, p);
    connect(reply, &QNetworkReply::readyRead, this, [reply, p] {
        p->body += reply->readAll();
        if (p->body.size() > kPrefetchLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, n, p, playlist, then, stream] {
        QNetworkReply *reply = p->reply;
        if (!reply)
            return;
        p->body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        p->ok = reply->error() == QNetworkReply::NoError && status == 200 && p->body.size() <= kPrefetchLimit;
        p->contentType = reply->rawHeader("Content-Type");
        p->finalUrl = reply->url();
        p->done = true;
        reply->deleteLater();
        if (!p->ok)
            p->body.clear();
        QList<QByteArray> next = then;
        if (p->ok && playlist)
            next = firstAudioOf(n, stream, p->body, p->finalUrl);
        // One request at a time, in the player's own order: a transcoding server starts its job
        // on the first and may restart it on a request out of order.
        if (!next.isEmpty())
            startPrefetch(n, next.first(), false, next.mid(1));
        const auto waiting = std::exchange(p->waiting, {});
        for (const auto &connection : waiting) {
            if (connection)
                connection->onPrefetched(p);
        }
    });
}

// The relay paths of the playlist's init segment and first media segment, when on the stream's
// own server; nothing for a playlist of variants.
QList<QByteArray> RelayServer::firstAudioOf(int n, const Stream &stream, const QByteArray &playlist, const QUrl &playlistUrl)
{
    if (!playlist.startsWith("#EXTM3U") || playlist.contains("#EXT-X-STREAM-INF"))
        return {};
    static const QRegularExpression mapUri(QStringLiteral("^#EXT-X-MAP:.*URI=\"([^\"]*)\""));
    QStringList uris;
    for (const QByteArray &raw : playlist.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (const auto m = mapUri.match(line); m.hasMatch() && uris.isEmpty()) {
            uris << m.captured(1);
        } else if (!line.startsWith(QLatin1Char('#'))) {
            uris << line;
            break;
        }
    }
    QList<QByteArray> rests;
    for (const QString &uri : std::as_const(uris)) {
        const QUrl target = playlistUrl.resolved(QUrl(uri));
        if (!isSameOrigin(target, stream.origin))
            break;
        rests << QByteArray::number(n) + target.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8();
    }
    return rests;
}

void RelayServer::dropPrefetches(int n)
{
    const QByteArray prefix = QByteArray::number(n) + '/';
    QList<std::shared_ptr<Prefetch>> dropped;
    m_asked.removeIf([&prefix](const QByteArray &rest) { return rest.startsWith(prefix); });
    for (auto it = m_prefetched.begin(); it != m_prefetched.end();) {
        if (it.key().startsWith(prefix)) {
            dropped << it.value();
            it = m_prefetched.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto &p : std::as_const(dropped)) {
        if (p->reply && !p->done)
            p->reply->abort();
    }
}

class Relay final : public HlsRelay
{
public:
    Relay()
    {
        m_thread.setObjectName(QStringLiteral("lirra-hls-relay"));
        m_thread.start();
        QSemaphore started;
        m_server = new RelayServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(m_server, [this, &started] {
            m_listening = m_server->listen();
            started.release();
        });
        started.acquire();
    }

    QUrl registerStream(const QUrl &upstream, const HttpHeaders &headers, int timeoutMs) override
    {
        if (!m_listening)
            return {};
        QUrl origin;
        origin.setScheme(upstream.scheme());
        origin.setHost(upstream.host());
        origin.setPort(upstream.port());
        int n;
        {
            QMutexLocker lock(&m_server->mutex);
            n = ++m_next;
            m_server->streams.insert(n, {origin, headers, timeoutMs, {}, {}, {}});
        }
        const QByteArray rest = QByteArray::number(n) + upstream.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (upstream.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive))
            QMetaObject::invokeMethod(m_server, [server = m_server, n, rest] { server->prefetchStream(n, rest); });
        return QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_server->port()) + '/' + m_server->secret()
                                 + '/' + QByteArray::number(n)
                                 + upstream.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment));
    }

    void unregisterStream(const QUrl &relayUrl) override
    {
        const int n = streamNumber(relayUrl);
        {
            QMutexLocker lock(&m_server->mutex);
            m_server->streams.remove(n);
        }
        QMetaObject::invokeMethod(m_server, [server = m_server, n] { server->dropPrefetches(n); });
    }

    std::optional<StreamTiming> streamTiming(const QUrl &relayUrl) const override
    {
        const int n = streamNumber(relayUrl);
        QMutexLocker lock(&m_server->mutex);
        const auto it = m_server->streams.constFind(n);
        if (it == m_server->streams.constEnd() || !it->duration)
            return std::nullopt;
        return StreamTiming{it->editStart.value_or(0), *it->duration};
    }

    QString streamFault(const QUrl &relayUrl) const override
    {
        const int n = streamNumber(relayUrl);
        QMutexLocker lock(&m_server->mutex);
        return m_server->streams.value(n).fault;
    }

private:
    // "/<secret>/<n>/...": n, or 0 (no stream has it) for any other address.
    int streamNumber(const QUrl &relayUrl) const
    {
        const QStringList parts = relayUrl.path().split(QLatin1Char('/'));
        if (parts.size() < 3 || parts.at(1).toLatin1() != m_server->secret() || relayUrl.port() != m_server->port())
            return 0;
        return parts.at(2).toInt();
    }

    QThread m_thread;
    RelayServer *m_server = nullptr;
    bool m_listening = false;
    int m_next = 0;
};

} // namespace

HlsRelay &HlsRelay::instance()
{
    // Lives for the whole process, like the streams that may still use it at exit.
    static Relay *relay = new Relay;
    return *relay;
}

} // namespace lirra::platform::audio
