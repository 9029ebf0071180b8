// Server checks and sign-in: static calls that run before a signed-in client exists. Each one
// makes a transport of its own for its one call.

#include "JellyfinClient.h"

#include "JellyfinClientPrivate.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace lirra {

using namespace client_detail;

namespace {

std::shared_ptr<HTTPClient> transport(const QUrl &base, HTTPClient::BeforeSend hook)
{
    return std::make_shared<HTTPClient>(base, std::move(hook));
}

const QString kPublicInfoPath = QStringLiteral("/System/Info/Public");

QString signInFailed()
{
    return QCoreApplication::translate("JellyfinClient", "Signing in failed.");
}

QString quickConnectFailed()
{
    return QCoreApplication::translate("JellyfinClient", "Quick Connect failed.");
}

enum class SignInCall { password, quickConnectStart, quickConnectPoll, quickConnectSignIn };

// The sign-in calls' error answers that have a text of their own: the general texts speak of
// libraries, sessions and removed items, which point the wrong way here.
struct SignInStatusText {
    SignInCall call;
    int status;
    const char *text;
};

constexpr const char *kNeedsUserName = QT_TRANSLATE_NOOP("JellyfinClient", "Enter your user name to sign in.");
constexpr const char *kAccountDisabled = QT_TRANSLATE_NOOP(
    "JellyfinClient", "This account is disabled or locked. Ask the server's administrator to enable it.");
constexpr const char *kQuickConnectOff = QT_TRANSLATE_NOOP(
    "JellyfinClient", "Quick Connect is turned off on this server. Sign in with your user name and password.");
constexpr const char *kCodeExpired = QT_TRANSLATE_NOOP(
    "JellyfinClient", "This Quick Connect code has expired. Start Quick Connect again to get a new code.");

constexpr SignInStatusText kSignInStatusTexts[] = {
    {SignInCall::password, 400, kNeedsUserName},
    {SignInCall::password, 403, kAccountDisabled},
    {SignInCall::quickConnectStart, 401, kQuickConnectOff},
    {SignInCall::quickConnectPoll, 401, kQuickConnectOff},
    {SignInCall::quickConnectPoll, 404, kCodeExpired},
    {SignInCall::quickConnectSignIn, 401, kQuickConnectOff},
    {SignInCall::quickConnectSignIn, 403, kAccountDisabled},
    {SignInCall::quickConnectSignIn, 404, kCodeExpired},
};

HTTPStatusError signInStatusError(SignInCall call, int status)
{
    for (const SignInStatusText &row : kSignInStatusTexts) {
        if (row.call == call && row.status == status)
            return HTTPStatusError::withText(status, QCoreApplication::translate("JellyfinClient", row.text));
    }
    const bool signingIn = call == SignInCall::password || call == SignInCall::quickConnectSignIn;
    return HTTPStatusError(status, signingIn ? signInFailed() : quickConnectFailed());
}

// As decodeAnswer: a body that decodes is the answer whatever the status; one that does not
// fails with the call's own text for an error status.
template <typename T>
T decodeSignInAnswer(const HTTPAnswer &answer, SignInCall call)
{
    try {
        return json::decode<T>(answer.body);
    } catch (const json::JsonError &) {
        if (!answer.isSuccess())
            throw signInStatusError(call, answer.status);
        throw;
    }
}

} // namespace

QCoro::Task<std::optional<PublicSystemInfo>> JellyfinClient::probeServer(QUrl serverURL)
{
    const auto http = transport(serverURL, {});
    HTTPAnswer answer;
    try {
        answer = co_await http->send("GET", kPublicInfoPath, {}, std::nullopt, HTTPClient::kProbeTimeoutMs);
    } catch (const NetworkError &) {
        co_return std::nullopt;
    }
    if (answer.status != 200)
        co_return std::nullopt;
    try {
        co_return json::decode<PublicSystemInfo>(answer.body);
    } catch (const json::JsonError &) {
        co_return PublicSystemInfo{};
    }
}

QCoro::Task<PublicSystemInfo> JellyfinClient::getPublicSystemInfo(QUrl serverURL)
{
    const auto http = transport(serverURL, [](QNetworkRequest &request) {
        request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    });
    const HTTPAnswer answer = co_await http->send("GET", kPublicInfoPath);
    if (answer.status != 200)
        throw JellyfinClientErrors::notJellyfinServer();
    PublicSystemInfo info;
    try {
        info = json::decode<PublicSystemInfo>(answer.body);
    } catch (const json::JsonError &) {
        throw JellyfinClientErrors::notJellyfinServer();
    }
    if (!info.ServerName && !info.Version)
        throw JellyfinClientErrors::notJellyfinServer();
    co_return info;
}

QCoro::Task<bool> JellyfinClient::validateAccessToken(Configuration config, QString accessToken)
{
    const auto http = transport(config.serverURL, [config, accessToken](QNetworkRequest &request) {
        applyTokenHeaders(request, config, accessToken);
    });
    try {
        const HTTPAnswer answer = co_await http->send("GET", QStringLiteral("/System/Info"));
        co_return answer.status == 200;
    } catch (const NetworkError &) {
        co_return false;
    }
}

QCoro::Task<JellyfinClient> JellyfinClient::authenticateByName(Configuration config, QString username,
                                                               QString password, std::optional<QString> serverVersion)
{
    const QByteArray body = json::encode(AuthReqBody{username, password});
    const auto http = transport(config.serverURL, [config](QNetworkRequest &request) {
        applyJSONHeaders(request, config);
    });
    const HTTPAnswer answer = co_await http->send("POST", QStringLiteral("/Users/AuthenticateByName"), {}, body);
    if (answer.status == 401)
        throw JellyfinClientErrors::authorizationFailure();
    auto result = decodeSignInAnswer<AuthenticationResult>(answer, SignInCall::password);
    co_return JellyfinClient(config, std::move(result.User), std::move(result.AccessToken), std::move(serverVersion));
}

QCoro::Task<bool> JellyfinClient::isQuickConnectEnabled(Configuration config)
{
    const auto http = transport(config.serverURL, [config](QNetworkRequest &request) {
        applyPublicHeaders(request, config);
    });
    HTTPAnswer answer;
    try {
        answer = co_await http->send("GET", QStringLiteral("/QuickConnect/Enabled"));
    } catch (const NetworkError &) {
        co_return false;
    }
    if (answer.status != 200)
        co_return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(answer.body);
    if (utf8.hasError())
        co_return false;
    co_return text.toLower() == QLatin1String("true");
}

QCoro::Task<QuickConnectResult> JellyfinClient::initiateQuickConnect(Configuration config)
{
    const auto http = transport(config.serverURL, [config](QNetworkRequest &request) {
        applyPublicHeaders(request, config);
    });
    const HTTPAnswer answer = co_await http->send("POST", QStringLiteral("/QuickConnect/Initiate"));
    co_return decodeSignInAnswer<QuickConnectResult>(answer, SignInCall::quickConnectStart);
}

QCoro::Task<QuickConnectResult> JellyfinClient::getQuickConnectState(Configuration config, QString secret)
{
    const auto http = transport(config.serverURL, [config](QNetworkRequest &request) {
        applyPublicHeaders(request, config);
    });
    QueryItems query{{QStringLiteral("secret"), secret}};
    const HTTPAnswer answer = co_await http->send("GET", QStringLiteral("/QuickConnect/Connect"), std::move(query));
    co_return decodeSignInAnswer<QuickConnectResult>(answer, SignInCall::quickConnectPoll);
}

QCoro::Task<JellyfinClient> JellyfinClient::authenticateWithQuickConnect(Configuration config, QString secret,
                                                                         std::optional<QString> serverVersion)
{
    const QByteArray body = json::encode(QuickConnectDto{secret});
    const auto http = transport(config.serverURL, [config](QNetworkRequest &request) {
        applyJSONHeaders(request, config);
    });
    const HTTPAnswer answer =
        co_await http->send("POST", QStringLiteral("/Users/AuthenticateWithQuickConnect"), {}, body);
    auto result = decodeSignInAnswer<AuthenticationResult>(answer, SignInCall::quickConnectSignIn);
    co_return JellyfinClient(config, std::move(result.User), std::move(result.AccessToken), std::move(serverVersion));
}

} // namespace lirra
