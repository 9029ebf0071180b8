#pragma once

#include "LirraError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUuid>

class QNetworkRequest;

namespace lirra {

// The keyring did not accept (or could not give back) the stored headers.
class CustomHeadersError : public Error
{
public:
    using Error::Error;
};

// Extra HTTP headers the user set per server (for proxies that want a token or a particular
// User-Agent). All servers' lists live in one Secret Service item; the process keeps one copy in
// memory behind a mutex, so lookups from any thread never touch the keyring after the first load.
class CustomHeaders
{
public:
    struct Header {
        QUuid id = QUuid::createUuid(); // identity in the editor
        QString name;                   // as typed, untrimmed
        QString value;                  // as typed, untrimmed

        friend bool operator==(const Header &, const Header &) = default;
    };
    // server key -> that server's list, in list order
    using Lists = QMap<QString, QList<Header>>;

    // Lower-case http/https scheme, "://", lower-case host, ":port" when given, then the path
    // without trailing "/". Empty when the URL has no key (other scheme, no host).
    static QString serverKey(const QUrl &url);

    // The headers a request to `url` carries: the list of the longest stored key that equals the
    // URL's key or is a "/"-bounded beginning of it; names and values trimmed of spaces and tabs,
    // empty names and unsafe headers (name not an HTTP token, value with a control character other than HTAB) skipped,
    // a later duplicate name replacing an earlier one.
    static QMap<QString, QString> resolvedHeaders(const QUrl &url);
    // The same rule over the given lists instead of the stored ones.
    static QMap<QString, QString> resolvedHeaders(const Lists &lists, const QUrl &url);
    // The same as raw header pairs, ordered by name (for media and image requests).
    static QList<QPair<QByteArray, QByteArray>> headersFor(const QUrl &url);
    // Sets (replaces) every resolved header of the request's URL on the request. Thread-safe.
    static void apply(QNetworkRequest &request);

    // The stored list of exactly this URL's server key, for the editor (empty when none).
    static QList<Header> headers(const QUrl &url);
    // Replaces the list of the URL's server key (an empty list removes it) and rewrites the
    // keyring item. The in-memory copy keeps the change even when the keyring write fails; the
    // failure is thrown as CustomHeadersError so the editor can tell the user. A URL without a
    // server key changes nothing.
    static QCoro::Task<void> setHeaders(QList<Header> headers, QUrl url);

    // Fills the in-memory copy from the keyring once (later calls return at once). Call it at
    // start-up; a lookup before that reads the keyring synchronously on first use (on another
    // thread than the main one it waits for the main thread to read it).
    static QCoro::Task<void> load();

    // True when the header may be put on the wire (after trimming).
    static bool isSendable(const QString &trimmedName, const QString &trimmedValue);

    // JSON form of the stored item ("id" upper-case UUID, "name", "value"); decode throws
    // json::JsonError.
    static QByteArray encodeLists(const Lists &lists);
    static Lists decodeLists(const QByteArray &data);

    static inline const QString keychainService = QStringLiteral("com.orvane-works.lirra.custom-headers");
    static inline const QString keychainAccount = QStringLiteral("servers");

    // Tests only: forget the in-memory copy so the next use reads the keyring again.
    static void resetCacheForTesting();
};

} // namespace lirra
