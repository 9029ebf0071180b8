#include "NetworkError.h"

#include <QLocale>

#include <QCoreApplication>

namespace lirra {

NetworkError::NetworkError(QNetworkReply::NetworkError code) : lirra::Error(describe(code)), m_code(code) {}

QString NetworkError::describe(QNetworkReply::NetworkError code)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("NetworkError", text); };
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return tr("The server refused the connection. Check the address and that the server is running.");
    case QNetworkReply::HostNotFoundError:
        return tr("The server's address could not be found. Check the address and your network connection.");
    case QNetworkReply::TimeoutError:
        return tr("The server did not answer in time.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return tr("The connection to the server was lost.");
    case QNetworkReply::OperationCanceledError:
        return tr("The request was cancelled.");
    case QNetworkReply::SslHandshakeFailedError:
        return tr("A secure connection to the server could not be made.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return tr("The proxy server could not be used.");
    case QNetworkReply::TooManyRedirectsError:
        return tr("The server redirected the request too often.");
    case QNetworkReply::InsecureRedirectError:
        // The same-origin policy refuses every redirect that leaves the server.
        return tr("The server redirected the request to another address. It was not followed, so the "
                  "sign-in and custom headers stay with this server.");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return tr("The server's answer was not a valid HTTP answer.");
    default:
        return tr("The connection to the server failed (network error %1).").arg(int(code));
    }
}

AnswerTooLargeError::AnswerTooLargeError(qint64 limitBytes)
    : lirra::Error(QCoreApplication::translate("NetworkError",
                                               "The server's answer was larger than %1 MB, far more than any "
                                               "real answer holds, so it was not read.")
                       .arg(limitBytes / (1024 * 1024)))
{
}

TooManyItemsError::TooManyItemsError(qint64 limitItems)
    : lirra::Error(QCoreApplication::translate("NetworkError",
                                               "The server's answer held more than %1 items, far more than any "
                                               "real answer holds, so it was not read.")
                       .arg(QLocale().toString(limitItems)))
{
}

Unauthorized classifyUnauthorized(int status, const QByteArray &body)
{
    if (status != 401)
        return Unauthorized::no;
    return body.trimmed().isEmpty() ? Unauthorized::signInRejected : Unauthorized::actionRefused;
}

HTTPStatusError::HTTPStatusError(int status, const QString &action, const QByteArray &body)
    : lirra::Error(action.isEmpty() ? describe(status, classifyUnauthorized(status, body))
                                    : action + QLatin1Char(' ') + describe(status, classifyUnauthorized(status, body))),
      m_status(status), m_unauthorized(classifyUnauthorized(status, body))
{
}

HTTPStatusError::HTTPStatusError(int status, QString text, OwnText)
    : lirra::Error(std::move(text)), m_status(status), m_unauthorized(classifyUnauthorized(status, {}))
{
}

HTTPStatusError HTTPStatusError::withText(int status, QString text)
{
    return HTTPStatusError(status, std::move(text), OwnText{});
}

bool isSignInRejected(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const HTTPStatusError &e) {
        return e.isSignInRejected();
    } catch (...) {
    }
    return false;
}

QString HTTPStatusError::describe(int status, Unauthorized unauthorized)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("HTTPStatusError", text); };
    if (status == 400)
        return tr("The server rejected the request (status 400). The library may have changed; reload and try again.");
    if (status == 401 && unauthorized == Unauthorized::actionRefused)
        return tr("The server did not allow this (status 401).");
    if (status == 401)
        return tr("The server no longer accepts this sign-in (status 401). Sign in again.");
    if (status == 403)
        return tr("The server does not allow this (status 403).");
    if (status == 404)
        return tr("The server could not find it (status 404). It may have been removed.");
    if (status >= 500)
        return tr("The server had a problem (status %1). Try again later.").arg(status);
    return tr("The server answered with an error (status %1).").arg(status);
}

} // namespace lirra
