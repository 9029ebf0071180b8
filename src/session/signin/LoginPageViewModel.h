#pragma once

// Everything the sign-in page knows and does: the step shown, the server check over https and
// then http, the Quick Connect code and its poll, the password sign-in, the library choice, the
// saved accounts and the re-authentication of a login whose session expired. The page only
// draws these properties and calls the invokables.
//
// The page's operations run as coroutines on the main thread; each checks that the view model
// still exists after every server call, so the page may go away at any moment.

#include "SignInClock.h"

#include "api/JellyfinClient.h"
#include "api/LocalStorage.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <exception>
#include <optional>

Q_MOC_INCLUDE("session/AppContext.h")

namespace lirra {

class AppContext;

// The server that passed the check.
struct ServerDisplayInfo {
    QString name;
    std::optional<QString> version;
    QUrl url;
    bool quickConnectEnabled = false;

    friend bool operator==(const ServerDisplayInfo &, const ServerDisplayInfo &) = default;
};

struct LibraryChoice {
    QString id;
    QString name;

    friend bool operator==(const LibraryChoice &, const LibraryChoice &) = default;
};

class LoginPageViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(lirra::AppContext *appContext READ appContextObject WRITE setAppContextObject NOTIFY appContextChanged)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // "serverEntry", "authMethodSelection", "quickConnect", "usernamePassword", "librarySelection".
    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString title READ title NOTIFY stepChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY sessionExpiredChanged)
    Q_PROPERTY(QString quickLoginLoadingId READ quickLoginLoadingId NOTIFY quickLoginLoadingIdChanged)
    Q_PROPERTY(QString normalizedServerURL READ normalizedServerURLText NOTIFY serverURLChanged)
    Q_PROPERTY(bool isLocalNetworkHost READ isLocalNetworkHost NOTIFY serverURLChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY stepChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY stepChanged)
    Q_PROPERTY(bool quickConnectEnabled READ quickConnectEnabled NOTIFY stepChanged)
    Q_PROPERTY(QString quickConnectCode READ quickConnectCode NOTIFY stepChanged)
    Q_PROPERTY(int quickConnectSecondsLeft READ quickConnectSecondsLeft NOTIFY quickConnectSecondsLeftChanged)
    Q_PROPERTY(QVariantList libraries READ librariesList NOTIFY stepChanged)
    Q_PROPERTY(QVariantList savedAccounts READ savedAccounts NOTIFY savedAccountsChanged)

public:
    enum class Step { authMethodSelection, quickConnect, usernamePassword, librarySelection, serverEntry };
    Q_ENUM(Step)

    static constexpr int quickConnectLifetimeSeconds = 180;
    static constexpr int pollPauseMs = 1000;

    explicit LoginPageViewModel(QObject *parent = nullptr);
    ~LoginPageViewModel() override;

    AppContext *appContext() const { return m_appCtx; }
    void setAppContext(AppContext *context);
    AppContext *appContextObject() const;
    void setAppContextObject(AppContext *context);
    // Tests give a clock of their own; it must outlive the view model.
    void setClock(SignInClock *clock) { m_clock = clock ? clock : &SignInClock::system(); }

    const QString &serverURL() const { return m_serverURL; }
    void setServerURL(const QString &text);
    const QString &username() const { return m_username; }
    void setUsername(const QString &text);
    const QString &password() const { return m_password; }
    void setPassword(const QString &text);

    Step stepKind() const { return m_step.kind; }
    QString stepName() const;
    QString title() const;
    bool isLoading() const { return m_isLoading; }
    const QString &errorMessage() const { return m_errorMessage; }
    bool sessionExpired() const { return m_sessionExpired; }
    QString quickLoginLoadingId() const { return m_quickLoginLoadingId.value_or(QString()); }

    std::optional<QUrl> normalizedServerURL() const;
    QString normalizedServerURLText() const;
    bool isLocalNetworkHost() const;
    static bool isLocalNetworkHostName(const QString &host);

    const ServerDisplayInfo &serverInfo() const { return m_step.info; }
    QString serverName() const { return m_step.info.name; }
    QString serverVersion() const { return m_step.info.version.value_or(QString()); }
    bool quickConnectEnabled() const { return m_step.info.quickConnectEnabled; }
    QString quickConnectCode() const { return m_step.code; }
    QString quickConnectSecret() const { return m_step.secret; }
    QDateTime quickConnectExpiresAt() const { return m_step.expiresAt; }
    int quickConnectSecondsLeft() const;
    const QList<LibraryChoice> &libraries() const { return m_step.libraries; }
    QVariantList librariesList() const;
    QVariantList savedAccounts() const;
    bool hasPendingClient() const { return m_pendingClient.has_value(); }

    // The text shown for a failed server check or sign-in.
    QString errorText(std::exception_ptr error) const;

    // ---- what the page calls ----------------------------------------------------------------
    // The page came on screen: focus the server field, take over a login waiting for
    // re-authentication (once).
    Q_INVOKABLE void resume();
    // Return in the server field or Continue. Ignored while a check runs.
    Q_INVOKABLE void submitServer();
    Q_INVOKABLE void chooseQuickConnect();
    Q_INVOKABLE void choosePassword();
    Q_INVOKABLE void submitPassword();
    Q_INVOKABLE void chooseLibrary(const QString &libraryId);
    Q_INVOKABLE void signInWithSavedLogin(const QString &loginId);
    Q_INVOKABLE void back();
    Q_INVOKABLE void refreshSavedAccounts();
    // The page goes away: the Quick Connect poll stops.
    Q_INVOKABLE void cancelPoll();

    // ---- the operations, awaitable for tests --------------------------------------------------
    QCoro::Task<void> connect();
    QCoro::Task<void> startQuickConnect();
    QCoro::Task<void> signInWithPassword();
    QCoro::Task<void> reauthenticate(LocalStorage::LoginConfig login);
    QCoro::Task<void> runSavedLogin(LocalStorage::LoginConfig login);
    // The running poll, if any (tests await it).
    bool isPolling() const { return m_pollRunning; }

Q_SIGNALS:
    void appContextChanged();
    void serverURLChanged();
    void usernameChanged();
    void passwordChanged();
    void stepChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void sessionExpiredChanged();
    void quickLoginLoadingIdChanged();
    void quickConnectSecondsLeftChanged();
    void savedAccountsChanged();
    // Where the keyboard focus goes: "serverURL", "username", "password" or "".
    void focusRequested(const QString &field);
    // The sign-in completed but the keyring did not keep the token: the session goes on, the
    // login will not be restored at the next start.
    void loginNotRemembered(const QString &message);
    // The sign-in completed; the stage is now loggedIn.
    void signedIn();

private:
    struct StepState {
        Step kind = Step::serverEntry;
        ServerDisplayInfo info;
        QString secret;
        QString code;
        QDateTime expiresAt;
        QList<LibraryChoice> libraries;

        friend bool operator==(const StepState &, const StepState &) = default;
    };

    void setStep(StepState step);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void setSessionExpired(bool expired);
    void setQuickLoginLoadingId(std::optional<QString> id);
    ClientConfiguration clientConfiguration(const QUrl &url) const;

    QCoro::Task<void> pollQuickConnect(ClientConfiguration config, QString secret, QDateTime expiresAt,
                                       ServerDisplayInfo info, quint64 generation);
    QCoro::Task<bool> loadLibraries(JellyfinClient client, ServerDisplayInfo info);
    QCoro::Task<void> completeSignIn(JellyfinClient client, QUrl serverURL, QString libraryId);
    void start(QCoro::Task<void> &&task);

    QPointer<AppContext> m_appCtx;
    SignInClock *m_clock;
    QString m_serverURL;
    QString m_username;
    QString m_password;
    StepState m_step;
    bool m_isLoading = false;
    QString m_errorMessage;
    std::optional<QString> m_quickLoginLoadingId;
    bool m_sessionExpired = false;
    std::optional<JellyfinClient> m_pendingClient;

    int m_serverChecks = 0;      // checks running
    bool m_passwordSignIn = false;
    bool m_completing = false;
    quint64 m_pollGeneration = 0; // a new start or a cancel makes earlier polls stale
    bool m_pollRunning = false;
    QTimer m_countdown;
    int m_lastSecondsLeft = 0;
};

} // namespace lirra
