#include "AppContext.h"

#include "LoginCheckThread.h"
#include "NotificationCenter.h"

#include "api/AccessTokenStore.h"
#include "api/CustomHeaders.h"
#include "api/LoginManager.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QPointer>

namespace lirra {

AppStage AppStage::loggedIn(QString libraryId, JellyfinClient client, std::shared_ptr<JellyfinDownloadManager> downloader)
{
    AppStage stage(Case::loggedIn);
    stage.m_libraryId = std::move(libraryId);
    stage.m_client = std::move(client);
    stage.m_downloader = std::move(downloader);
    return stage;
}

AppContext::AppContext(QString deviceName, QObject *parent) : AppContext(std::move(deviceName), Options{}, parent) {}

AppContext::AppContext(QString deviceName, Options options, QObject *parent)
    : QObject(parent),
      m_deviceName(std::move(deviceName)),
      m_options(std::move(options)),
      m_localStorage(m_options.settingsFile.isEmpty() ? std::make_unique<LocalStorage>()
                                                      : std::make_unique<LocalStorage>(m_options.settingsFile)),
      m_settings(new StoredSettings(m_options.settingsFile, this))
{
    // Gapless hand-over is always on now; the old switch must not linger.
    m_localStorage->remove(StoredSettings::obsoleteGaplessKey);
}

AppContext::~AppContext() = default;

void AppContext::setStage(AppStage stage)
{
    m_stage = std::move(stage);
    Q_EMIT stageChanged();
    stageDidChange();
}

void AppContext::stageDidChange()
{
    if (m_stage.kind() == AppStage::Case::pending)
        return;
    NotificationCenter::defaultCenter().post(loginStateChangedName);
}

void AppContext::setIsOfflineMode(bool offline)
{
    if (m_isOfflineMode == offline)
        return;
    m_isOfflineMode = offline;
    Q_EMIT isOfflineModeChanged();
}

ClientConfiguration AppContext::makeClientConfiguration(const QUrl &serverURL)
{
    return LocalStorage::makeClientConfiguration(serverURL, m_deviceName, *m_localStorage);
}

std::shared_ptr<JellyfinDownloadManager> AppContext::makeDownloadStore(const JellyfinClient &client) const
{
    std::optional<QString> hls, files, store;
    if (m_options.documentsFolder) {
        hls = *m_options.documentsFolder + QStringLiteral("/HLSDownloads");
        files = *m_options.documentsFolder + QStringLiteral("/FileDownloads");
        store = *m_options.documentsFolder + QStringLiteral("/JellyfinDownloads");
    }
    auto *manager = new JellyfinDownloadManager(client, std::make_unique<HLSDownloadManager>(hls),
                                                std::make_unique<FileDownloadManager>(files), store);
    // The stage and the pages share it; the last holder lets the event loop delete it.
    return std::shared_ptr<JellyfinDownloadManager>(manager, [](JellyfinDownloadManager *m) { m->deleteLater(); });
}

namespace {

std::optional<QUrl> parseServerURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QCoro::Task<LoginCheck> AppContext::checkLogin(LocalStorage::LoginConfig login, ClientConfiguration config)
{
    LoginCheck check;
    const std::optional<QString> token = co_await AccessTokenStore::loadAccessToken(login.serverURL, login.user.Id);
    if (!token || token->isEmpty())
        co_return check;
    check.token = *token;
    const std::optional<PublicSystemInfo> info = co_await JellyfinClient::probeServer(config.serverURL);
    if (!info) {
        check.outcome = LoginCheck::Outcome::unanswered;
        co_return check;
    }
    const bool accepted = co_await JellyfinClient::validateAccessToken(config, *token);
    check.outcome = accepted ? LoginCheck::Outcome::accepted : LoginCheck::Outcome::rejected;
    if (accepted)
        check.serverVersion = info->Version;
    co_return check;
}

bool AppContext::openSession(const LocalStorage::LoginConfig &login, const ClientConfiguration &config,
                             const LoginCheck &check)
{
    std::optional<JellyfinClient> client;
    switch (check.outcome) {
    case LoginCheck::Outcome::noToken:
    case LoginCheck::Outcome::rejected:
        return false;
    case LoginCheck::Outcome::unanswered:
        client.emplace(config, login.user, QString(), std::nullopt);
        break;
    case LoginCheck::Outcome::accepted:
        client.emplace(config, login.user, check.token, check.serverVersion);
        break;
    }
    const bool offline = check.outcome == LoginCheck::Outcome::unanswered;
    auto downloader = makeDownloadStore(*client);
    const LocalStorage::ActiveLogin active{login.serverURL, login.user.Id};
    if (m_localStorage->activeLogin() != active)
        m_localStorage->setActiveLogin(active);
    // The flag and the stage change together: whoever hears of either finds both set, so the
    // pages of the session that ends never act on the new flag with its old client (an offline
    // one has no token).
    const bool flagChanges = m_isOfflineMode != offline;
    m_isOfflineMode = offline;
    setStage(AppStage::loggedIn(login.libraryId, *client, std::move(downloader)));
    if (flagChanges)
        Q_EMIT isOfflineModeChanged();
    return true;
}

QCoro::Task<bool> AppContext::signIn(LocalStorage::LoginConfig login)
{
    QPointer<AppContext> self(this);
    const auto url = parseServerURL(login.serverURL);
    if (!url)
        co_return false;
    const ClientConfiguration config = makeClientConfiguration(*url);
    const LoginCheck check = co_await checkLogin(login, config);
    if (!self)
        co_return false;
    co_return openSession(login, config, check);
}

QCoro::Task<void> AppContext::reconnect()
{
    QPointer<AppContext> self(this);
    if (!m_isOfflineMode)
        co_return;
    const std::optional<LocalStorage::LoginConfig> login = LoginManager(*m_localStorage).currentLogin();
    if (!login)
        co_return;
    const auto url = parseServerURL(login->serverURL);
    if (!url)
        co_return;
    const ClientConfiguration config = makeClientConfiguration(*url);
    const LoginCheck check = co_await checkLogin(*login, config);
    if (!self)
        co_return;
    switch (check.outcome) {
    case LoginCheck::Outcome::noToken:
    case LoginCheck::Outcome::unanswered:
        // Still offline; nothing changes.
        co_return;
    case LoginCheck::Outcome::rejected:
        setStage(AppStage::anoymous());
        co_return;
    case LoginCheck::Outcome::accepted:
        openSession(*login, config, check);
        co_return;
    }
}

void AppContext::signInAgain()
{
    if (!m_stage.isLoggedIn())
        return;
    if (std::optional<LocalStorage::LoginConfig> login = LoginManager(*m_localStorage).currentLogin())
        setPendingReauthentication(std::move(*login));
    m_localStorage->removeActiveLogin();
    setIsOfflineMode(false);
    setStage(AppStage::anoymous());
}

QCoro::Task<void> AppContext::restoreSession()
{
    QPointer<AppContext> self(this);
    const std::optional<LocalStorage::LoginConfig> login = LoginManager(*m_localStorage).currentLogin();
    const auto url = login ? parseServerURL(login->serverURL) : std::nullopt;
    if (!url) {
        setStage(AppStage::anoymous());
        // The sign-in page's requests find the custom headers in memory.
        co_await CustomHeaders::load();
        co_return;
    }
    const ClientConfiguration config = makeClientConfiguration(*url);
    const LoginCheck check = co_await LoginCheckThread::check(*login, config);
    if (!self)
        co_return;
    if (!openSession(*login, config, check))
        setStage(AppStage::anoymous());
}

} // namespace lirra
