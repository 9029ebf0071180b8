#pragma once

// A stand-in Jellyfin server for tests and the demo: scripted answers, recorded requests,
// fault injection, and raw access to each connection so faults can be real (silence, drops).
// It speaks plain HTTP on 127.0.0.1 only (no TLS): a client that offers "https://" first and
// falls back to "http://" sees the https attempt fail, as with an http-only server.
// The library behind the API routes is `library()` (StandinLibrary.h).

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include "StandinLibrary.h"
#include <functional>
#include <memory>
#include <optional>

namespace lirra::standin {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;        // "GET", "POST", "DELETE", ...
    QString path;             // decoded path, without the query
    QByteArray rawQuery;      // the query exactly as sent, percent-encoding kept
    QUrlQuery query;
    HeaderList headers;       // in the order they arrived, names as sent
    QByteArray body;
    quint64 connectionId = 0; // one number per TCP connection

    QByteArray header(const QByteArray &name) const; // case-insensitive, first match
    QList<QPair<QString, QString>> queryItems() const; // decoded, in order
};

struct Response {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    HeaderList headers;

    static Response json(const QJsonValue &value, int status = 200);
    static Response rawJson(const QByteArray &body, int status = 200);
    static Response text(const QByteArray &body, int status);
    static Response empty(int status);
};

struct Fault {
    enum class Kind { Status, Delay, Silence, Drop, NonJson, DropMidBody };
    Kind kind = Kind::Status;
    int status = 500;       // Status
    int delayMs = 0;        // Delay: answer normally after this long
    qint64 dropAfterBytes = 0; // DropMidBody: close after this many body bytes
    QByteArray body;        // Status: the body sent with the status
    QByteArray contentType = "text/plain";

    static Fault withStatus(int status, const QByteArray &body = {}, const QByteArray &contentType = "text/plain")
    {
        Fault f;
        f.kind = Kind::Status;
        f.status = status;
        f.body = body;
        f.contentType = contentType;
        return f;
    }
    static Fault delay(int ms)
    {
        Fault f;
        f.kind = Kind::Delay;
        f.delayMs = ms;
        return f;
    }
    static Fault silence()
    {
        Fault f;
        f.kind = Kind::Silence;
        return f;
    }
    static Fault drop()
    {
        Fault f;
        f.kind = Kind::Drop;
        return f;
    }
    static Fault nonJson()
    {
        Fault f;
        f.kind = Kind::NonJson;
        return f;
    }
    static Fault dropMidBody(qint64 afterBytes)
    {
        Fault f;
        f.kind = Kind::DropMidBody;
        f.dropAfterBytes = afterBytes;
        return f;
    }
};

class StandinServer;

// One request's answer channel. Handlers may answer at once, later, stream, or never.
class Exchange
{
public:
    Exchange(StandinServer *server, QTcpSocket *socket, RecordedRequest request);

    const RecordedRequest &request() const { return m_request; }
    QTcpSocket *socket() const { return m_socket; }
    StandinServer *server() const { return m_server; }

    void send(const Response &response);
    // Starts a response whose body is written piecewise; the caller gives the length (negative:
    // none, the body ends when the connection closes).
    void writeHead(int status, const HeaderList &headers, qint64 contentLength);
    void writeBody(const QByteArray &chunk);
    // Streams [offset, offset+length) of a file, paced by the socket's write buffer.
    void streamFile(const QString &path, qint64 offset, qint64 length, int status, const HeaderList &headers,
                    qint64 dropAfterBytes = -1);
    void drop();

private:
    StandinServer *m_server;
    QPointer<QTcpSocket> m_socket;
    RecordedRequest m_request;
};

using ExchangePtr = std::shared_ptr<Exchange>;
using Handler = std::function<void(const ExchangePtr &)>;

class StandinServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit StandinServer(QObject *parent = nullptr);
    ~StandinServer() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns the port or 0.
    quint16 start(quint16 port = 0);
    QUrl url() const; // "http://127.0.0.1:<port>"
    // As a server that was stopped: open connections close and new ones are refused, until
    // resumeListening() takes connections on the same port again (false when it cannot).
    void stopListening();
    bool resumeListening();

    // Routes: a pattern is a path with "{name}" segments ("/Items/{id}/File"); the first
    // registered match wins. Scripted answers override routes.
    void route(const QByteArray &method, const QString &pattern, Handler handler);
    void script(const QByteArray &method, const QString &path, const Response &response, int times = -1);
    void clearScripts();

    // Faults apply to requests whose path starts with the prefix; times < 0 means for ever.
    // Qt's network access resends a request whose connection closes before any answer byte, so
    // a Drop meant to fail a QNetworkAccessManager request must last for several requests.
    void injectFault(const QString &pathPrefix, const Fault &fault, int times = -1);
    void clearFaults();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();
    int connectionCount() const; // distinct TCP connections seen

    // Media files by item id, served by the media routes.
    struct MediaFile {
        QString path;
        QByteArray contentType;
    };
    void addMediaFile(const QString &itemId, const QString &path, const QByteArray &contentType);
    std::optional<MediaFile> mediaFile(const QString &itemId) const;

    // Values extracted from a matched route pattern ("{id}" -> value).
    // Set while a DropMidBody fault dispatches: a streaming route closes after this many bytes.
    qint64 pendingDropAfter() const { return m_pendingDropAfter; }

    static std::optional<QHash<QString, QString>> matchPattern(const QString &pattern, const QString &path);

    // The library the API routes answer from: users, tokens, items, Quick Connect.
    StandinLibrary &library() { return m_library; }
    const StandinLibrary &library() const { return m_library; }
    // Issues an access token for the user (as library().issueToken; the media routes accept
    // every token the library issued).
    QString issueToken(const QString &userId);
    // Makes the media routes accept exactly the tokens the library knows.
    void syncMediaTokens();
    // The signed-in user of a request: the token of the "Authorization" (or
    // "X-Emby-Authorization") header's MediaBrowser value, an "X-Emby-Token" header, or the
    // "ApiKey"/"api_key" query item. Absent for no token, an unknown one or a disabled user.
    std::optional<QString> authenticatedUserId(const RecordedRequest &request);
    static QString requestToken(const RecordedRequest &request);
    // The fields of a "MediaBrowser Client=\"..\",Device=\"..\",..." value (names as sent).
    static QHash<QString, QString> parseAuthorization(const QByteArray &value);

Q_SIGNALS:
    void requestReceived(const lirra::standin::RecordedRequest &request);
    // A client started Quick Connect; the code is what the user would type elsewhere.
    void quickConnectInitiated(const QString &code);
    // An access token was issued or revoked.
    void tokensChanged();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
    };
    struct Script {
        QByteArray method;
        QString path;
        Response response;
        int times;
    };
    struct FaultRule {
        QString prefix;
        Fault fault;
        int times;
    };
    quint64 connectionIdFor(QTcpSocket *socket);
    bool applyFault(const ExchangePtr &exchange);
    void dispatch(const ExchangePtr &exchange);

    QList<Route> m_routes;
    QList<Script> m_scripts;
    QList<FaultRule> m_faults;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, quint64> m_connections;
    quint64 m_nextConnection = 1;
    QHash<QString, MediaFile> m_media;
    quint16 m_port = 0;
    QList<std::shared_ptr<QObject>> m_pending;
    qint64 m_pendingDropAfter = -1;
    StandinLibrary m_library;
    friend class Exchange;
};

// Registered by the constructor; each lives in its own file.
void registerApiRoutes(StandinServer &server);
void registerMediaRoutes(StandinServer &server);

} // namespace lirra::standin
