#pragma once

// Failures of the transport and of the server's answer, with texts built here: Qt's own
// errorString() embeds the full URL (and with it the access token), so it is never passed on.

#include "LirraError.h"

#include <QNetworkReply>

#include <exception>

namespace lirra {

// The request did not get an HTTP answer: no route, refused, closed, TLS, time-out, cancelled.
class NetworkError : public lirra::Error
{
public:
    explicit NetworkError(QNetworkReply::NetworkError code);

    QNetworkReply::NetworkError code() const { return m_code; }
    bool isTimeout() const { return m_code == QNetworkReply::TimeoutError; }

    static QString describe(QNetworkReply::NetworkError code);

private:
    QNetworkReply::NetworkError m_code;
};

// The server's answer grew past the bound of what any real answer holds; it was not read.
class AnswerTooLargeError : public lirra::Error
{
public:
    explicit AnswerTooLargeError(qint64 limitBytes);
};

// The server's answer held more items than any real page or playlist; none were kept.
class TooManyItemsError : public lirra::Error
{
public:
    explicit TooManyItemsError(qint64 limitItems);
};

// What a status 401 says. Jellyfin refuses one action the user may not take (deleting an item
// of someone else) with 401 and a body ("Unauthorized access"); only a 401 without a body means
// the sign-in itself is no longer accepted.
enum class Unauthorized { no, actionRefused, signInRejected };
Unauthorized classifyUnauthorized(int status, const QByteArray &body);

// The server answered, but with a status that says the request failed (a write call refused,
// or a page whose error body is not the expected record). `action` opens the message
// ("The playlist could not be created.") and may be empty. `body` is the answer's, read only to
// tell a refused action from a rejected sign-in (classifyUnauthorized); without it a 401 counts
// as a rejected sign-in.
class HTTPStatusError : public lirra::Error
{
public:
    explicit HTTPStatusError(int status, const QString &action = {}, const QByteArray &body = {});
    // An error status with a text of its own, where the general one would point the wrong way.
    static HTTPStatusError withText(int status, QString text);

    int status() const { return m_status; }
    // A 401 that means the token is no longer accepted (not a refused action).
    bool isSignInRejected() const { return m_unauthorized == Unauthorized::signInRejected; }
    Unauthorized unauthorized() const { return m_unauthorized; }

    static QString describe(int status, Unauthorized unauthorized = Unauthorized::signInRejected);

private:
    struct OwnText {};
    HTTPStatusError(int status, QString text, OwnText);

    int m_status;
    Unauthorized m_unauthorized = Unauthorized::no;
};

// The server no longer accepts the session's token: a 401 answer with an empty body. A 401 with
// a body (a real server's "Unauthorized access") refuses that one action, not the session.
bool isSignInRejected(const std::exception_ptr &error);

} // namespace lirra
