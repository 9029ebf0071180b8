#pragma once

// The transport of one client: one QNetworkAccessManager (so connections are reused), the base
// address, and the header hook that decorates every request after the server's custom headers.

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace lirra {

// Requests that end together (one owner's work): aborting the group aborts its requests still
// running, and every request sent through it later fails at once. Main thread only.
class RequestGroup
{
public:
    void abortAll();
    bool isAborted() const { return m_aborted; }

private:
    friend class HTTPClient;
    void add(QNetworkReply *reply);
    void remove(QNetworkReply *reply);

    QList<QPointer<QNetworkReply>> m_replies;
    bool m_aborted = false;
};

// One query item; an absent value is sent as the bare name.
struct QueryItem {
    QString name;
    std::optional<QString> value;

    friend bool operator==(const QueryItem &, const QueryItem &) = default;
};
using QueryItems = QList<QueryItem>;

// An HTTP answer, read whole.
struct HTTPAnswer {
    int status = 0;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

class HTTPClient
{
public:
    using BeforeSend = std::function<void(QNetworkRequest &)>;

#ifdef LIRRA_SLOW_BUILD
    // The sanitizer build runs several times slower, the stand-in it talks to as well.
    static constexpr int kDefaultTimeoutMs = 10000 * LIRRA_SLOW_BUILD;
#else
    static constexpr int kDefaultTimeoutMs = 10000;
#endif
    static constexpr int kProbeTimeoutMs = 2000;
    // An answer is read whole into memory: one past this fails with AnswerTooLargeError. Far above
    // the largest real answer (a page of items is well under 1 MB, a long playlist a few tens).
    static constexpr qint64 kMaxAnswerBytes = qint64(256) * 1024 * 1024;
    // Tests only: a smaller bound (0 restores the real one).
    static void setMaxAnswerBytesForTesting(qint64 bytes);

    HTTPClient(QUrl baseURL, BeforeSend beforeSend);
    // The same transport, base and hook; its requests belong to `group`.
    HTTPClient(const HTTPClient &transport, std::shared_ptr<RequestGroup> group);
    ~HTTPClient();
    HTTPClient(const HTTPClient &) = delete;
    HTTPClient &operator=(const HTTPClient &) = delete;

    const QUrl &baseURL() const { return m_baseURL; }
    QNetworkAccessManager *networkAccessManager() const { return m_nam.get(); }

    // base + path (kept behind any path of the base), then the query items in order. Names and
    // values are percent-encoded except for unreserved characters and ",", so "+" becomes %2B.
    // Without items the URL has no query.
    static QUrl makeURL(const QUrl &base, const QString &path, const QueryItems &query = {});
    // An id or other text made safe as one path segment (ids of real servers pass unchanged).
    static QString pathSegment(const QString &text);

    // Sends one request: custom headers, then the hook, then the body (when given). The
    // time-out is an idle time-out: it restarts whenever data moves. A transport failure or
    // time-out throws NetworkError, an answer past the bound AnswerTooLargeError; any other HTTP
    // answer is returned, whatever its status.
    QCoro::Task<HTTPAnswer> send(QByteArray method, QString path, QueryItems query = {},
                                 std::optional<QByteArray> body = std::nullopt,
                                 int timeoutMs = kDefaultTimeoutMs) const;

private:
    QUrl m_baseURL;
    BeforeSend m_beforeSend;
    // Released with deleteLater: the last owner often goes away inside a reply's finished
    // signal, and the replies are the manager's children.
    std::shared_ptr<QNetworkAccessManager> m_nam;
    std::shared_ptr<RequestGroup> m_group;
};

} // namespace lirra
