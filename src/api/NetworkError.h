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

// The server answered, but with a status that says the request failed (a write call refused,
// or a page whose error body is not the expected record). `action` opens the message
// ("The playlist could not be created.") and may be empty.
class HTTPStatusError : public lirra::Error
{
public:
    explicit HTTPStatusError(int status, const QString &action = {});
    // An error status with a text of its own, where the general one would point the wrong way.
    static HTTPStatusError withText(int status, QString text);

    int status() const { return m_status; }
    // The answer's body was seen and held nothing (see isSignInRejected).
    bool hasEmptyBody() const { return m_emptyBody; }
    // An error answer of a read: its status and whether it came with a body.
    static HTTPStatusError fromAnswer(int status, const QByteArray &body, const QString &action = {});

    static QString describe(int status);

private:
    struct OwnText {};
    HTTPStatusError(int status, QString text, OwnText);

    int m_status;
    bool m_emptyBody = false;
};

// The server no longer accepts the session's token: a 401 answer with an empty body. A 401 with
// a body (a real server's "Unauthorized access") refuses that one action, not the session.
bool isSignInRejected(const std::exception_ptr &error);

} // namespace lirra
