#include "HlsRelayServer.h"

#include "MediaRouting.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <utility>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcRelay, "lirra.audio.relay")

namespace relay {

namespace {

QByteArray randomSecret()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return bytes.toHex();
}

} // namespace

RelayServer::RelayServer() : m_secret(randomSecret()) {}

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

} // namespace relay

namespace {

using relay::RelayServer;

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
