// The stand-in server's core: routing, scripted answers, recorded requests, fault injection,
// raw socket writes (streamed bodies, drops, silence) and request authentication.

#include "StandinServer.h"

#include "MediaRoutes.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace lirra::standin {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Closes the connection once what was written has left Qt's buffer: a client then sees the
// head and the first bytes of the body before the drop, not a connection that never answered
// (which Qt's network access would quietly resend).
void abortAfterFlush(QTcpSocket *socket)
{
    socket->flush();
    if (socket->bytesToWrite() == 0) {
        socket->abort();
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [guard](qint64) {
        if (guard && guard->bytesToWrite() == 0)
            guard->abort();
    });
}

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const
{
    return query.queryItems(QUrl::FullyDecoded);
}

Response Response::json(const QJsonValue &value, int status)
{
    QByteArray body;
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A bare scalar: Qt writes only containers, so unwrap one.
        body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        body = body.mid(1, body.size() - 2);
    }
    return rawJson(body, status);
}

Response Response::rawJson(const QByteArray &body, int status)
{
    return Response{status, "application/json; charset=utf-8", body, {}};
}

Response Response::text(const QByteArray &body, int status)
{
    return Response{status, "text/plain; charset=utf-8", body, {}};
}

Response Response::empty(int status)
{
    return Response{status, {}, {}, {}};
}

Exchange::Exchange(StandinServer *server, QTcpSocket *socket, RecordedRequest request)
    : m_server(server), m_socket(socket), m_request(std::move(request))
{
}

void Exchange::writeHead(int status, const HeaderList &headers, qint64 contentLength)
{
    if (!m_socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    bool hasLength = false;
    for (const auto &h : headers) {
        head += h.first + ": " + h.second + "\r\n";
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            hasLength = true;
    }
    if (!hasLength && contentLength >= 0)
        head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    else if (!hasLength)
        head += "Connection: close\r\n"; // the body ends where the connection does
    head += "Server: Kestrel\r\n\r\n";
    m_socket->write(head);
}

void Exchange::writeBody(const QByteArray &chunk)
{
    if (m_socket)
        m_socket->write(chunk);
}

void Exchange::send(const Response &response)
{
    HeaderList headers = response.headers;
    if (!response.contentType.isEmpty())
        headers.prepend({"Content-Type", response.contentType});
    if (m_request.method == "HEAD") {
        headers.append({"Content-Length", QByteArray::number(response.body.size())});
        writeHead(response.status, headers, 0);
        return;
    }
    writeHead(response.status, headers, response.body.size());
    writeBody(response.body);
}

void Exchange::streamFile(const QString &path, qint64 offset, qint64 length, int status,
                          const HeaderList &headers, qint64 dropAfterBytes)
{
    if (!m_socket)
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || !file->seek(offset)) {
        send(Response::text("cannot read media", 500));
        return;
    }
    writeHead(status, headers, length);
    if (m_request.method == "HEAD")
        return;
    auto remaining = std::make_shared<qint64>(length);
    auto sent = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> socket = m_socket;
    auto pump = std::make_shared<std::function<void()>>();
    auto conn = std::make_shared<QMetaObject::Connection>();
    *pump = [=]() {
        if (!socket)
            return;
        constexpr qint64 highWater = 1 << 20;
        while (*remaining > 0 && socket->bytesToWrite() < highWater) {
            qint64 want = qMin<qint64>(*remaining, 256 * 1024);
            if (dropAfterBytes >= 0 && *sent + want > dropAfterBytes)
                want = dropAfterBytes - *sent;
            if (want <= 0) {
                QObject::disconnect(*conn);
                abortAfterFlush(socket);
                return;
            }
            const QByteArray chunk = file->read(want);
            if (chunk.isEmpty()) {
                QObject::disconnect(*conn);
                abortAfterFlush(socket);
                return;
            }
            socket->write(chunk);
            *remaining -= chunk.size();
            *sent += chunk.size();
        }
        if (*remaining <= 0)
            QObject::disconnect(*conn);
    };
    *conn = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [pump](qint64) { (*pump)(); });
    (*pump)();
}

void Exchange::drop()
{
    if (m_socket)
        m_socket->abort();
}

StandinServer::StandinServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // API routes first: their patterns are exact, while media routes may hold wider ones.
    registerApiRoutes(*this);
    registerMediaRoutes(*this);
    m_library.setTokensChangedCallback([this] {
        syncMediaTokens();
        Q_EMIT tokensChanged();
    });
}

StandinServer::~StandinServer() = default;

namespace {

// Answers go out as a header write and a body write; with Nagle's algorithm the second waits
// for the client's delayed ACK (40 ms on loopback) on every request.
class LowDelayTcpServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

} // namespace

quint16 StandinServer::start(quint16 port)
{
    auto *server = new LowDelayTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        m_port = 0;
        return 0;
    }
    bind(server);
    m_port = server->serverPort();
    return m_port;
}

void StandinServer::stopListening()
{
    for (QTcpServer *server : servers())
        server->close();
    const QList<QTcpSocket *> open = m_connections.keys();
    for (QTcpSocket *socket : open)
        socket->abort();
}

bool StandinServer::resumeListening()
{
    const QList<QTcpServer *> all = servers();
    for (QTcpServer *server : all) {
        if (!server->isListening() && !server->listen(QHostAddress::LocalHost, m_port))
            return false;
    }
    return !all.isEmpty();
}

QUrl StandinServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void StandinServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.append({method, pattern, std::move(handler)});
}

void StandinServer::script(const QByteArray &method, const QString &path, const Response &response, int times)
{
    m_scripts.prepend({method, path, response, times});
}

void StandinServer::clearScripts()
{
    m_scripts.clear();
}

void StandinServer::injectFault(const QString &pathPrefix, const Fault &fault, int times)
{
    m_faults.prepend({pathPrefix, fault, times});
}

void StandinServer::clearFaults()
{
    m_faults.clear();
}

QList<RecordedRequest> StandinServer::requests() const
{
    return m_requests;
}

QList<RecordedRequest> StandinServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void StandinServer::clearRequests()
{
    m_requests.clear();
}

int StandinServer::connectionCount() const
{
    return int(m_nextConnection - 1);
}

void StandinServer::addMediaFile(const QString &itemId, const QString &path, const QByteArray &contentType)
{
    m_media.insert(itemId, {path, contentType});
}

std::optional<StandinServer::MediaFile> StandinServer::mediaFile(const QString &itemId) const
{
    auto it = m_media.constFind(itemId);
    if (it == m_media.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QHash<QString, QString>> StandinServer::matchPattern(const QString &pattern, const QString &path)
{
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList have = path.split(QLatin1Char('/'));
    if (want.size() != have.size())
        return std::nullopt;
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString &w = want.at(i);
        if (w.startsWith(QLatin1Char('{')) && w.endsWith(QLatin1Char('}'))) {
            if (have.at(i).isEmpty())
                return std::nullopt;
            values.insert(w.mid(1, w.size() - 2), have.at(i));
        } else if (w.compare(have.at(i), Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
    }
    return values;
}

quint64 StandinServer::connectionIdFor(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        return *it;
    const quint64 id = m_nextConnection++;
    m_connections.insert(socket, id);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    return id;
}

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest rec;
    rec.method = methodName(request.method());
    const QUrl url = request.url();
    rec.path = url.path(QUrl::FullyDecoded);
    rec.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    rec.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    rec.headers = request.headers();
    rec.body = request.body();
    rec.connectionId = connectionIdFor(socket);
    m_requests.append(rec);
    Q_EMIT requestReceived(rec);

    auto exchange = std::make_shared<Exchange>(this, socket, rec);
    if (applyFault(exchange))
        return true;
    dispatch(exchange);
    return true;
}

void StandinServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    Exchange(this, socket, {}).send(Response::empty(404));
}

bool StandinServer::applyFault(const ExchangePtr &exchange)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        FaultRule &rule = m_faults[i];
        if (!exchange->request().path.startsWith(rule.prefix, Qt::CaseInsensitive))
            continue;
        const Fault fault = rule.fault;
        if (rule.times > 0 && --rule.times == 0)
            m_faults.removeAt(i);
        switch (fault.kind) {
        case Fault::Kind::Status:
            exchange->send(Response{fault.status, fault.body.isEmpty() ? QByteArray() : fault.contentType, fault.body, {}});
            return true;
        case Fault::Kind::NonJson:
            exchange->send(Response{200, "text/html", "<html><body>Not a media server</body></html>", {}});
            return true;
        case Fault::Kind::Silence:
            // Keep the exchange alive and never answer.
            m_pending.append(std::shared_ptr<QObject>(new QObject, [exchange](QObject *o) { delete o; }));
            return true;
        case Fault::Kind::Drop:
            exchange->drop();
            return true;
        case Fault::Kind::Delay:
            QTimer::singleShot(fault.delayMs, this, [this, exchange] { dispatch(exchange); });
            return true;
        case Fault::Kind::DropMidBody:
            // Media routes read this through the exchange's server; only they stream bodies.
            m_pendingDropAfter = fault.dropAfterBytes;
            dispatch(exchange);
            m_pendingDropAfter = -1;
            return true;
        }
    }
    return false;
}

void StandinServer::dispatch(const ExchangePtr &exchange)
{
    const RecordedRequest &req = exchange->request();
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        Script &s = m_scripts[i];
        if (s.method != req.method || s.path.compare(req.path, Qt::CaseInsensitive) != 0)
            continue;
        const Response response = s.response;
        if (s.times > 0 && --s.times == 0)
            m_scripts.removeAt(i);
        exchange->send(response);
        return;
    }
    for (const Route &r : m_routes) {
        if (r.method != req.method && !(r.method == "GET" && req.method == "HEAD"))
            continue;
        if (matchPattern(r.pattern, req.path)) {
            r.handler(exchange);
            return;
        }
    }
    exchange->send(Response::empty(404));
}

QString StandinServer::issueToken(const QString &userId)
{
    return m_library.issueToken(userId);
}

void StandinServer::syncMediaTokens()
{
    setMediaAccessTokens(*this, m_library.tokens());
}

QHash<QString, QString> StandinServer::parseAuthorization(const QByteArray &value)
{
    QHash<QString, QString> fields;
    const QString text = QString::fromUtf8(value);
    // As the server reads it: the value must begin with the scheme (a proxy's "Basic ..." joined
    // in front of it gives no fields at all).
    qsizetype at = -1;
    qsizetype lead = 0;
    while (lead < text.size() && text[lead] == QLatin1Char(' '))
        ++lead;
    for (const char *scheme : {"MediaBrowser ", "Emby "}) {
        if (QStringView(text).mid(lead).startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            at = lead + qsizetype(qstrlen(scheme));
            break;
        }
    }
    if (at < 0)
        return fields;
    const qsizetype n = text.size();
    while (at < n) {
        while (at < n && (text[at] == QLatin1Char(' ') || text[at] == QLatin1Char(',')))
            ++at;
        const qsizetype eq = text.indexOf(QLatin1Char('='), at);
        if (eq < 0)
            break;
        const QString key = text.mid(at, eq - at).trimmed();
        at = eq + 1;
        QString val;
        if (at < n && text[at] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? n : close;
            val = text.mid(at + 1, end - at - 1);
            at = end + 1;
        } else {
            qsizetype comma = text.indexOf(QLatin1Char(','), at);
            if (comma < 0)
                comma = n;
            val = text.mid(at, comma - at).trimmed();
            at = comma;
        }
        if (!key.isEmpty() && !fields.contains(key))
            fields.insert(key, val);
    }
    return fields;
}

QString StandinServer::requestToken(const RecordedRequest &request)
{
    for (const char *name : {"Authorization", "X-Emby-Authorization"}) {
        const QByteArray value = request.header(name);
        if (value.isEmpty())
            continue;
        const auto fields = parseAuthorization(value);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (it.key().compare(QLatin1String("Token"), Qt::CaseInsensitive) == 0 && !it.value().isEmpty())
                return it.value();
        }
    }
    for (const char *name : {"X-Emby-Token", "X-MediaBrowser-Token"}) {
        const QByteArray value = request.header(name);
        if (!value.isEmpty())
            return QString::fromUtf8(value);
    }
    for (const auto &item : request.queryItems()) {
        if (item.first.compare(QLatin1String("ApiKey"), Qt::CaseInsensitive) == 0
            || item.first.compare(QLatin1String("api_key"), Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return {};
}

std::optional<QString> StandinServer::authenticatedUserId(const RecordedRequest &request)
{
    const QString token = requestToken(request);
    auto userId = m_library.userForToken(token);
    if (userId && !m_library.tokens().contains(token)) {
        // A token from an earlier run of the demo: known again in the clear from now on.
        m_library.adoptToken(token, *userId);
        syncMediaTokens();
    }
    return userId;
}

} // namespace lirra::standin
