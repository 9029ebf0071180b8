#include "HTTPClient.h"

#include "CustomHeaders.h"
#include "NetworkError.h"
#include "SameOriginRedirects.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <atomic>


namespace lirra {

namespace {

QByteArray encodeQueryPart(const QString &text)
{
    // Everything but unreserved characters and "," is escaped, so "+" cannot turn into a space
    // and "&", "=" or "#" cannot break the query apart; comma-separated lists stay readable.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(","));
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

void RequestGroup::abortAll()
{
    m_aborted = true;
    const QList<QPointer<QNetworkReply>> running = std::exchange(m_replies, {});
    for (const QPointer<QNetworkReply> &reply : running) {
        if (reply)
            reply->abort();
    }
}

void RequestGroup::add(QNetworkReply *reply)
{
    m_replies.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull(); });
    m_replies.append(reply);
}

void RequestGroup::remove(QNetworkReply *reply)
{
    m_replies.removeIf([reply](const QPointer<QNetworkReply> &r) { return r.isNull() || r == reply; });
}

HTTPClient::HTTPClient(QUrl baseURL, BeforeSend beforeSend)
    : m_baseURL(std::move(baseURL)), m_beforeSend(std::move(beforeSend)),
      m_nam(new QNetworkAccessManager, [](QNetworkAccessManager *nam) { nam->deleteLater(); })
{
    // Transfers that die must end in an error, never in a hang: the idle time-out of send()
    // covers that, so Qt's own is left off.
    m_nam->setTransferTimeout(0);
    followRedirectsOnSameOriginOnly(*m_nam);
}

HTTPClient::HTTPClient(const HTTPClient &transport, std::shared_ptr<RequestGroup> group)
    : m_baseURL(transport.m_baseURL), m_beforeSend(transport.m_beforeSend), m_nam(transport.m_nam),
      m_group(std::move(group))
{
}

HTTPClient::~HTTPClient() = default;

QString HTTPClient::pathSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl HTTPClient::makeURL(const QUrl &base, const QString &path, const QueryItems &query)
{
    QUrl url = base;
    QString basePath = base.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::TolerantMode);
    url.setFragment(QString());
    if (query.isEmpty()) {
        url.setQuery(QString());
        return url;
    }
    QByteArray raw;
    for (const QueryItem &item : query) {
        if (!raw.isEmpty())
            raw += '&';
        raw += encodeQueryPart(item.name);
        if (item.value) {
            raw += '=';
            raw += encodeQueryPart(*item.value);
        }
    }
    url.setQuery(QString::fromLatin1(raw), QUrl::TolerantMode);
    return url;
}

namespace {
std::atomic<qint64> g_maxAnswerBytes{HTTPClient::kMaxAnswerBytes};
}

void HTTPClient::setMaxAnswerBytesForTesting(qint64 bytes)
{
    g_maxAnswerBytes.store(bytes > 0 ? bytes : kMaxAnswerBytes);
}

QCoro::Task<HTTPAnswer> HTTPClient::send(QByteArray method, QString path, QueryItems query,
                                         std::optional<QByteArray> body, int timeoutMs) const
{
    // The group outlives this call even when the client handle goes.
    const std::shared_ptr<RequestGroup> group = m_group;
    if (group && group->isAborted())
        throw NetworkError(QNetworkReply::OperationCanceledError);
    QNetworkRequest request(makeURL(m_baseURL, path, query));
    request.setTransferTimeout(0);
    CustomHeaders::apply(request);
    if (m_beforeSend)
        m_beforeSend(request);

    QNetworkReply *raw = nullptr;
    if (method == "GET" && !body)
        raw = m_nam->get(request);
    else if (method == "DELETE" && !body)
        raw = m_nam->deleteResource(request);
    else if (method == "POST")
        raw = m_nam->post(request, body.value_or(QByteArray()));
    else if (body)
        raw = m_nam->sendCustomRequest(request, method, *body);
    else
        raw = m_nam->sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    if (group)
        group->add(raw);

    // Idle time-out: restarted whenever bytes move. The abort is queued so that the reply does
    // not finish (and this coroutine resume) inside the timer's own signal.
    bool timedOut = false;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    idle.setInterval(timeoutMs);
    QPointer<QNetworkReply> guard(raw);
    QObject::connect(&idle, &QTimer::timeout, raw, [&timedOut, guard] {
        timedOut = true;
        if (guard)
            QMetaObject::invokeMethod(guard, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    auto restart = [&idle] { idle.start(); };
    QObject::connect(raw, &QNetworkReply::downloadProgress, &idle, restart);
    QObject::connect(raw, &QNetworkReply::uploadProgress, &idle, restart);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &idle, restart);
    idle.start();

    // The bound: by the announced length as soon as it is known, else by what has arrived.
    const qint64 maxBytes = g_maxAnswerBytes.load();
    bool tooLarge = false;
    auto refuse = [&tooLarge, guard] {
        if (tooLarge)
            return;
        tooLarge = true;
        if (guard)
            QMetaObject::invokeMethod(guard, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, maxBytes, refuse] {
        bool ok = false;
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > maxBytes)
            refuse();
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [maxBytes, refuse](qint64 received, qint64) {
        if (received > maxBytes)
            refuse();
    });

    co_await qCoro(raw).waitForFinished();
    idle.stop();
    if (group)
        group->remove(raw);

    if (tooLarge)
        throw AnswerTooLargeError(maxBytes);
    const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An answer that completed just before the queued abort ran still counts.
    if (timedOut && raw->error() == QNetworkReply::OperationCanceledError)
        throw NetworkError(QNetworkReply::TimeoutError);
    if (!statusAttr.isValid()) {
        const auto code = raw->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : raw->error();
        throw NetworkError(code);
    }
    // A status arrived, but the body may still have been cut off.
    switch (raw->error()) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        throw NetworkError(raw->error());
    default:
        break;
    }
    HTTPAnswer answer;
    answer.status = statusAttr.toInt();
    answer.body = raw->readAll();
    co_return answer;
}

} // namespace lirra
