#include "LoginPageViewModel.h"

#include "session/AppContext.h"

#include "api/AccessTokenStore.h"
#include "api/CustomHeaders.h"
#include "api/LoginManager.h"
#include "api/NetworkError.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace lirra {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LoginPage", text);
}

} // namespace

LoginPageViewModel::LoginPageViewModel(QObject *parent)
    : QObject(parent)
    , m_clock(&SignInClock::system())
{
    m_countdown.setInterval(250);
    QObject::connect(&m_countdown, &QTimer::timeout, this, [this] {
        const int left = quickConnectSecondsLeft();
        if (left != m_lastSecondsLeft) {
            m_lastSecondsLeft = left;
            Q_EMIT quickConnectSecondsLeftChanged();
        }
    });
}

LoginPageViewModel::~LoginPageViewModel()
{
    ++m_pollGeneration;
}

void LoginPageViewModel::setAppContext(AppContext *context)
{
    if (m_appCtx == context)
        return;
    m_appCtx = context;
    Q_EMIT appContextChanged();
    Q_EMIT savedAccountsChanged();
}

AppContext *LoginPageViewModel::appContextObject() const
{
    return m_appCtx.data();
}

void LoginPageViewModel::setAppContextObject(AppContext *context)
{
    setAppContext(qobject_cast<AppContext *>(context));
}

void LoginPageViewModel::setServerURL(const QString &text)
{
    if (m_serverURL == text)
        return;
    m_serverURL = text;
    Q_EMIT serverURLChanged();
}

void LoginPageViewModel::setUsername(const QString &text)
{
    if (m_username == text)
        return;
    m_username = text;
    Q_EMIT usernameChanged();
}

void LoginPageViewModel::setPassword(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT passwordChanged();
}

QString LoginPageViewModel::stepName() const
{
    switch (m_step.kind) {
    case Step::authMethodSelection:
        return QStringLiteral("authMethodSelection");
    case Step::quickConnect:
        return QStringLiteral("quickConnect");
    case Step::usernamePassword:
        return QStringLiteral("usernamePassword");
    case Step::librarySelection:
        return QStringLiteral("librarySelection");
    case Step::serverEntry:
        break;
    }
    return QStringLiteral("serverEntry");
}

QString LoginPageViewModel::title() const
{
    switch (m_step.kind) {
    case Step::authMethodSelection:
    case Step::usernamePassword:
        return tr("Sign In");
    case Step::quickConnect:
        return tr("Quick Connect");
    case Step::librarySelection:
        return tr("Choose a Library");
    case Step::serverEntry:
        break;
    }
    return tr("Connect to Jellyfin");
}

std::optional<QUrl> LoginPageViewModel::normalizedServerURL() const
{
    auto url = LoginManager::normalizeServerURL(m_serverURL);
    if (!url || CustomHeaders::serverKey(*url).isEmpty())
        return std::nullopt;
    return url;
}

QString LoginPageViewModel::normalizedServerURLText() const
{
    const auto url = normalizedServerURL();
    return url ? url->toString() : QString();
}

bool LoginPageViewModel::isLocalNetworkHost() const
{
    const auto url = normalizedServerURL();
    return url && isLocalNetworkHostName(url->host());
}

bool LoginPageViewModel::isLocalNetworkHostName(const QString &host)
{
    if (host.isEmpty())
        return false;
    return host.startsWith(QLatin1String("192.168.")) || host.startsWith(QLatin1String("10."))
        || host.startsWith(QLatin1String("172.")) || host == QLatin1String("localhost")
        || host.endsWith(QLatin1String(".local"));
}

int LoginPageViewModel::quickConnectSecondsLeft() const
{
    if (m_step.kind != Step::quickConnect || !m_step.expiresAt.isValid())
        return 0;
    const qint64 ms = m_clock->now().msecsTo(m_step.expiresAt);
    return ms <= 0 ? 0 : int((ms + 999) / 1000);
}

QVariantList LoginPageViewModel::librariesList() const
{
    QVariantList list;
    for (const auto &library : m_step.libraries)
        list.append(QVariantMap{{QStringLiteral("id"), library.id}, {QStringLiteral("name"), library.name}});
    return list;
}

QVariantList LoginPageViewModel::savedAccounts() const
{
    QVariantList list;
    if (!m_appCtx)
        return list;
    const auto logins = m_appCtx->localStorage().loginConfigs().logins;
    for (const auto &login : logins) {
        QString avatar;
        const QUrl server(login.serverURL, QUrl::StrictMode);
        if (server.isValid() && !server.host().isEmpty() && login.user.PrimaryImageTag) {
            QUrl url = server;
            QString path = url.path();
            while (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            url.setPath(path + QStringLiteral("/Users/") + login.user.Id + QStringLiteral("/Images/Primary"));
            QUrlQuery query;
            query.setQueryItems({{QStringLiteral("fillHeight"), QStringLiteral("64")},
                                 {QStringLiteral("fillWidth"), QStringLiteral("64")},
                                 {QStringLiteral("quality"), QStringLiteral("96")},
                                 {QStringLiteral("v"), *login.user.PrimaryImageTag}});
            url.setQuery(query);
            avatar = url.toString(QUrl::FullyEncoded);
        }
        list.append(QVariantMap{
            {QStringLiteral("id"), login.id()},
            {QStringLiteral("name"), login.user.Name.value_or(login.user.Id)},
            {QStringLiteral("serverURL"), login.serverURL},
            {QStringLiteral("avatarURL"), avatar},
        });
    }
    return list;
}

void LoginPageViewModel::refreshSavedAccounts()
{
    Q_EMIT savedAccountsChanged();
}

QString LoginPageViewModel::errorText(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError &e) {
        if (isLocalNetworkHost()) {
            switch (e.code()) {
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::UnknownNetworkError:
                return tr("Cannot connect to local server. Please make sure you allowed local network access and try again.");
            default:
                if (e.isTimeout())
                    return tr("Connection timed out. Please check that the server is running and you've allowed local network access.");
            }
        }
        return e.message();
    } catch (...) {
        return lirra::errorText(std::current_exception());
    }
}

// ---- state changes ----------------------------------------------------------------------------

void LoginPageViewModel::setStep(StepState step)
{
    if (step == m_step)
        return;
    const bool wasQuickConnect = m_step.kind == Step::quickConnect;
    m_step = std::move(step);
    // A step change clears the error line before the operation that made it goes on, so a
    // message set after the change stays visible.
    setErrorMessage(QString());
    if (m_step.kind == Step::serverEntry) {
        setSessionExpired(false);
        Q_EMIT savedAccountsChanged();
    }
    if (m_step.kind == Step::quickConnect) {
        m_lastSecondsLeft = quickConnectSecondsLeft();
        m_countdown.start();
    } else if (wasQuickConnect) {
        m_countdown.stop();
    }
    Q_EMIT stepChanged();
    Q_EMIT quickConnectSecondsLeftChanged();
    if (m_step.kind == Step::usernamePassword)
        Q_EMIT focusRequested(QStringLiteral("username"));
}

void LoginPageViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void LoginPageViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void LoginPageViewModel::setSessionExpired(bool expired)
{
    if (m_sessionExpired == expired)
        return;
    m_sessionExpired = expired;
    Q_EMIT sessionExpiredChanged();
}

void LoginPageViewModel::setQuickLoginLoadingId(std::optional<QString> id)
{
    if (m_quickLoginLoadingId == id)
        return;
    m_quickLoginLoadingId = std::move(id);
    Q_EMIT quickLoginLoadingIdChanged();
}

ClientConfiguration LoginPageViewModel::clientConfiguration(const QUrl &url) const
{
    return m_appCtx->makeClientConfiguration(url);
}

void LoginPageViewModel::start(QCoro::Task<void> &&task)
{
    // Tasks start at once and keep running after the handle is dropped.
    auto dropped = std::move(task);
    Q_UNUSED(dropped);
}

// ---- page actions -------------------------------------------------------------------------------

void LoginPageViewModel::resume()
{
    Q_EMIT focusRequested(QStringLiteral("serverURL"));
    Q_EMIT savedAccountsChanged();
    if (!m_appCtx || !m_appCtx->pendingReauthentication())
        return;
    LocalStorage::LoginConfig login = *m_appCtx->pendingReauthentication();
    m_appCtx->setPendingReauthentication(std::nullopt);
    start(reauthenticate(std::move(login)));
}

void LoginPageViewModel::submitServer()
{
    // Return in the field while a check runs would start a second, overlapping check.
    if (m_serverChecks > 0)
        return;
    start(connect());
}

void LoginPageViewModel::chooseQuickConnect()
{
    if (m_step.kind == Step::authMethodSelection)
        start(startQuickConnect());
}

void LoginPageViewModel::choosePassword()
{
    if (m_step.kind != Step::authMethodSelection)
        return;
    StepState next;
    next.kind = Step::usernamePassword;
    next.info = m_step.info;
    setStep(std::move(next));
}

void LoginPageViewModel::submitPassword()
{
    if (m_step.kind == Step::usernamePassword)
        start(signInWithPassword());
}

void LoginPageViewModel::chooseLibrary(const QString &libraryId)
{
    if (m_step.kind != Step::librarySelection || !m_pendingClient || m_completing)
        return;
    const bool known = std::any_of(m_step.libraries.cbegin(), m_step.libraries.cend(),
                                   [&](const LibraryChoice &c) { return c.id == libraryId; });
    if (!known)
        return;
    start(completeSignIn(*m_pendingClient, m_step.info.url, libraryId));
}

void LoginPageViewModel::signInWithSavedLogin(const QString &loginId)
{
    if (m_quickLoginLoadingId || !m_appCtx)
        return;
    const auto logins = m_appCtx->localStorage().loginConfigs().logins;
    for (const auto &login : logins) {
        if (login.id() == loginId) {
            start(runSavedLogin(login));
            return;
        }
    }
}

void LoginPageViewModel::back()
{
    const ServerDisplayInfo info = m_step.info;
    StepState next;
    next.info = info;
    switch (m_step.kind) {
    case Step::serverEntry:
        return;
    case Step::authMethodSelection:
        setStep(StepState{});
        return;
    case Step::quickConnect:
        cancelPoll();
        next.kind = Step::authMethodSelection;
        setStep(std::move(next));
        return;
    case Step::usernamePassword:
        if (info.quickConnectEnabled) {
            next.kind = Step::authMethodSelection;
            setStep(std::move(next));
        } else {
            setStep(StepState{});
        }
        return;
    case Step::librarySelection:
        m_pendingClient.reset();
        next.kind = info.quickConnectEnabled ? Step::authMethodSelection : Step::usernamePassword;
        setStep(std::move(next));
        return;
    }
}

void LoginPageViewModel::cancelPoll()
{
    ++m_pollGeneration;
}

} // namespace lirra
