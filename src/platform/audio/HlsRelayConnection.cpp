#include "HlsRelayServer.h"

#include "MediaErrors.h"
#include "MediaRouting.h"
#include "StreamTiming.h"

#include <QRegularExpression>

namespace lirra::platform::audio::relay {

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

} // namespace lirra::platform::audio::relay
