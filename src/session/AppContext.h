#pragma once

// The one application-wide state object. Its stage decides what the main window shows: the
// start-up page while the saved login is restored (`pending`), the sign-in page while nobody is
// signed in (`anoymous`), the main page of a signed-in library (`loggedIn`, which carries the
// session's only client and download store). It also records whether the session runs
// offline, owns the LocalStorage and the stored settings, keeps the saved login that waits for
// re-authentication, and offers the two sign-in operations others call: switching to a saved
// login and reconnecting from offline mode.
//
// Every assignment of the stage except to `pending` posts "appLoginStateChanged" on the default
// NotificationCenter, also when the stage did not change. Operations here write the offline flag
// before the stage.

#include "StoredSettings.h"

#include "api/JellyfinClient.h"
#include "api/LocalStorage.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace lirra {

class JellyfinDownloadManager;

// What the keyring and the server say about a saved login.
struct LoginCheck {
    enum class Outcome {
        noToken,    // no token (or an empty one) in the keyring: nothing was asked of the server
        unanswered, // the server did not answer the probe: the session may open offline
        rejected,   // the server answered and refused the token
        accepted,   // the server answered and accepted the token
    };
    Outcome outcome = Outcome::noToken;
    QString token;                        // unless noToken
    std::optional<QString> serverVersion; // accepted: the probe's version, when it gave one
};

class AppStage
{
public:
    enum class Case { loggedIn, pending, anoymous };

    static AppStage loggedIn(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader);
    static AppStage pending() { return AppStage(Case::pending); }
    static AppStage anoymous() { return AppStage(Case::anoymous); }

    Case kind() const { return m_case; }
    bool isLoggedIn() const { return m_case == Case::loggedIn; }
    // Set only for loggedIn.
    const QString &libraryId() const { return m_libraryId; }
    const std::optional<JellyfinClient> &client() const { return m_client; }
    const std::shared_ptr<JellyfinDownloadManager> &downloader() const { return m_downloader; }

private:
    explicit AppStage(Case c) : m_case(c) {}
    Case m_case;
    QString m_libraryId;
    std::optional<JellyfinClient> m_client;
    std::shared_ptr<JellyfinDownloadManager> m_downloader;
};

class AppContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Stage stage READ stageCase NOTIFY stageChanged)
    Q_PROPERTY(bool isOfflineMode READ isOfflineMode WRITE setIsOfflineMode NOTIFY isOfflineModeChanged)
    Q_PROPERTY(QString deviceName READ deviceName CONSTANT)
    Q_PROPERTY(lirra::StoredSettings *settings READ settings CONSTANT)

public:
    enum class Stage { loggedIn = int(AppStage::Case::loggedIn), pending = int(AppStage::Case::pending),
                       anoymous = int(AppStage::Case::anoymous) };
    Q_ENUM(Stage)

    static inline const QString loginStateChangedName = QStringLiteral("appLoginStateChanged");

    struct Options {
        // Empty: the application's standard settings; else a settings file in native format.
        QString settingsFile;
        // Where the download stores of new sessions keep "JellyfinDownloads", "FileDownloads"
        // and "HLSDownloads"; nothing: the user's documents folder.
        std::optional<QString> documentsFolder;
    };

    explicit AppContext(QString deviceName, QObject *parent = nullptr);
    AppContext(QString deviceName, Options options, QObject *parent = nullptr);
    ~AppContext() override;

    const QString &deviceName() const { return m_deviceName; }
    LocalStorage &localStorage() { return *m_localStorage; }
    StoredSettings *settings() const { return m_settings; }

    const AppStage &stage() const { return m_stage; }
    Stage stageCase() const { return Stage(int(m_stage.kind())); }
    // Assigns the stage, then runs the stage observer.
    void setStage(AppStage stage);
    bool isOfflineMode() const { return m_isOfflineMode; }
    void setIsOfflineMode(bool offline);

    const std::optional<LocalStorage::LoginConfig> &pendingReauthentication() const { return m_pendingReauthentication; }
    void setPendingReauthentication(std::optional<LocalStorage::LoginConfig> login) { m_pendingReauthentication = std::move(login); }

    // The identity of this installation for a client of `serverURL`.
    ClientConfiguration makeClientConfiguration(const QUrl &serverURL);
    // A new download store for a session of `client`, in the default folders.
    std::shared_ptr<JellyfinDownloadManager> makeDownloadStore(const JellyfinClient &client) const;

    // Makes a saved login the active session: online when the server answers and accepts the
    // stored token, offline when it does not answer. False, changing nothing, when the URL does
    // not parse, no token is stored or the token is rejected.
    QCoro::Task<bool> signIn(LocalStorage::LoginConfig login);
    // Brings an offline session back online; a rejected token leads to the sign-in page, a
    // server that still does not answer changes nothing.
    QCoro::Task<void> reconnect();
    // The server no longer accepts the session's token: the sign-in page, re-authenticating the
    // current login (its address and user name filled in) as for a saved login whose sign-in
    // failed. The saved login and the downloads stay.
    Q_INVOKABLE void signInAgain();
    // The start-up restore of the active login: signIn's logic, with the sign-in page for every
    // login it cannot open. The keyring and the server are asked on a thread of their own
    // (LoginCheckThread), so they answer while the window loads on this one.
    QCoro::Task<void> restoreSession();

    // Reads the login's token and asks its server (the probe, then the token check). Touches no
    // state of a context, so it runs on any thread with an event loop.
    static QCoro::Task<LoginCheck> checkLogin(LocalStorage::LoginConfig login, ClientConfiguration config);
    // Opens the session a check allows: the client (with the token, or an empty one offline), a
    // new download store, the active login, the offline flag, then the stage. False, changing
    // nothing, when the check found no token or a refused one.
    bool openSession(const LocalStorage::LoginConfig &login, const ClientConfiguration &config, const LoginCheck &check);

Q_SIGNALS:
    void stageChanged();
    void isOfflineModeChanged();

private:
    void stageDidChange();

    QString m_deviceName;
    Options m_options;
    std::unique_ptr<LocalStorage> m_localStorage;
    StoredSettings *m_settings;
    std::optional<LocalStorage::LoginConfig> m_pendingReauthentication;
    AppStage m_stage = AppStage::pending();
    bool m_isOfflineMode = false;
};

} // namespace lirra
