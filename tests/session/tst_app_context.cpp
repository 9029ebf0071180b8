#include "SessionFixture.h"
#include "StandinServer.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "session/AppContext.h"
#include "session/NotificationCenter.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"
#include "downloads/JellyfinDownloadManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;
using namespace lirra::test::session;
using lirra::standin::Fault;
using lirra::standin::StandinServer;

namespace {

// Counts the "appLoginStateChanged" posts while it lives.
struct LoginStatePosts {
    LoginStatePosts()
    {
        connection = QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                      [this](const QString &name) {
                                          if (name == QLatin1String("appLoginStateChanged"))
                                              ++count;
                                      });
    }
    ~LoginStatePosts() { QObject::disconnect(connection); }
    int count = 0;
    QMetaObject::Connection connection;
};

} // namespace

class AppContextTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandinServer> m_server;
    QString m_userId;
    QString m_token;
    LocalStorage::LoginConfig m_login;

    std::unique_ptr<AppContext> makeContext()
    {
        return std::make_unique<AppContext>(QStringLiteral("Test Machine"),
                                            AppContext::Options{m_dir->filePath(QStringLiteral("settings.conf")),
                                                                m_dir->filePath(QStringLiteral("Documents"))});
    }

    // Signs in offline (the probe is not answered), then lets the server answer again.
    std::unique_ptr<AppContext> offlineContext()
    {
        auto ctx = makeContext();
        m_server->injectFault(QStringLiteral("/System/Info/Public"), Fault::silence());
        const bool ok = test::await(ctx->signIn(m_login));
        m_server->clearFaults();
        if (!ok || !ctx->isOfflineMode())
            qFatal("offline sign-in failed");
        return ctx;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        m_userId = m_server->library().addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        m_token = m_server->issueToken(m_userId);
        m_login.serverURL = m_server->url().toString();
        m_login.libraryId = QStringLiteral("music-1");
        m_login.user.Id = m_userId;
        m_login.user.Name = QStringLiteral("alice");
        test::await(AccessTokenStore::saveAccessToken(m_login.serverURL, m_userId, m_token));
        LoginManager(*std::make_unique<LocalStorage>(m_dir->filePath(QStringLiteral("settings.conf")))).saveLogin(m_login);
    }

    void cleanup()
    {
        test::await(AccessTokenStore::deleteAccessToken(m_login.serverURL, m_userId));
        m_server.reset();
    }

    void stagePosts()
    {
        auto ctx = makeContext();
        QCOMPARE(ctx->stageCase(), AppContext::Stage::pending);
        LoginStatePosts posts;
        QSignalSpy changed(ctx.get(), &AppContext::stageChanged);
        ctx->setStage(AppStage::pending());
        QCOMPARE(posts.count, 0);
        ctx->setStage(AppStage::anoymous());
        ctx->setStage(AppStage::anoymous());
        QCOMPARE(posts.count, 2);
        const JellyfinClient client(ctx->makeClientConfiguration(m_server->url()), m_login.user, m_token);
        ctx->setStage(AppStage::loggedIn(QStringLiteral("lib"), client, nullptr));
        QCOMPARE(posts.count, 3);
        ctx->setStage(AppStage::loggedIn(QStringLiteral("other"), client, nullptr));
        QCOMPARE(posts.count, 4);
        ctx->setStage(AppStage::pending());
        QCOMPARE(posts.count, 4);
        QCOMPARE(changed.count(), 6);
        QCOMPARE(ctx->stage().libraryId(), QString());
    }

    void signInAccepted()
    {
        auto ctx = makeContext();
        LoginStatePosts posts;
        // The active login and the offline flag are written before the stage.
        bool offlineAtStage = true;
        std::optional<LocalStorage::ActiveLogin> activeAtStage;
        connect(ctx.get(), &AppContext::stageChanged, this, [&] {
            offlineAtStage = ctx->isOfflineMode();
            activeAtStage = ctx->localStorage().activeLogin();
        });
        QVERIFY(test::await(ctx->signIn(m_login)));
        QVERIFY(ctx->stage().isLoggedIn());
        QCOMPARE(ctx->stage().libraryId(), QStringLiteral("music-1"));
        QCOMPARE(ctx->stage().client()->accessToken(), m_token);
        QCOMPARE(ctx->stage().client()->serverVersion(), std::optional<QString>(QStringLiteral("10.10.7")));
        QCOMPARE(ctx->stage().client()->user().Id, m_userId);
        QCOMPARE(ctx->stage().client()->config().device, QStringLiteral("TestMachine"));
        QVERIFY(ctx->stage().downloader());
        QVERIFY(ctx->stage().downloader()->downloadDirectory().startsWith(m_dir->path()));
        QVERIFY(!ctx->isOfflineMode());
        QCOMPARE(posts.count, 1);
        QVERIFY(!offlineAtStage);
        const LocalStorage::ActiveLogin expected{m_login.serverURL, m_userId};
        QCOMPARE(activeAtStage, std::optional(expected));
        QCOMPARE(ctx->localStorage().activeLogin(), std::optional(expected));
        QCOMPARE(m_server->requestsTo(QStringLiteral("/System/Info")).size(), 1);
    }

    // A server that does not answer within 2 s: the session opens offline.
    void signInOffline()
    {
        auto ctx = makeContext();
        LoginStatePosts posts;
        m_server->injectFault(QStringLiteral("/System/Info/Public"), Fault::silence());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(test::await(ctx->signIn(m_login)));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(ctx->stage().isLoggedIn());
        QVERIFY(ctx->isOfflineMode());
        QCOMPARE(ctx->stage().client()->accessToken(), QString());
        QCOMPARE(ctx->stage().client()->serverVersion(), std::nullopt);
        QVERIFY(ctx->stage().downloader());
        QCOMPARE(posts.count, 1);
        QCOMPARE(ctx->localStorage().activeLogin(), std::optional(LocalStorage::ActiveLogin{m_login.serverURL, m_userId}));
        QCOMPARE(m_server->requestsTo(QStringLiteral("/System/Info")).size(), 0);
    }

    void signInRefused_data()
    {
        QTest::addColumn<QString>("serverURL");
        QTest::addColumn<bool>("dropToken");
        QTest::addColumn<bool>("revokeToken");
        QTest::newRow("not a URL") << "::not a url" << false << false;
        QTest::newRow("no token stored") << QString() << true << false;
        QTest::newRow("token rejected") << QString() << false << true;
    }

    void signInRefused()
    {
        QFETCH(QString, serverURL);
        QFETCH(bool, dropToken);
        QFETCH(bool, revokeToken);
        LocalStorage::LoginConfig login = m_login;
        if (!serverURL.isEmpty())
            login.serverURL = serverURL;
        if (dropToken)
            test::await(AccessTokenStore::deleteAccessToken(m_login.serverURL, m_userId));
        if (revokeToken)
            m_server->library().revokeToken(m_token);

        auto ctx = makeContext();
        ctx->setIsOfflineMode(true); // left as it was
        LoginStatePosts posts;
        QSignalSpy changed(ctx.get(), &AppContext::stageChanged);
        QVERIFY(!test::await(ctx->signIn(login)));
        QCOMPARE(ctx->stageCase(), AppContext::Stage::pending);
        QVERIFY(ctx->isOfflineMode());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(posts.count, 0);
        QVERIFY(!ctx->localStorage().activeLogin());
        if (revokeToken)
            QCOMPARE(m_server->requestsTo(QStringLiteral("/System/Info")).size(), 1);
    }

    void reconnectWhileOnlineDoesNothing()
    {
        auto ctx = makeContext();
        QVERIFY(test::await(ctx->signIn(m_login)));
        m_server->clearRequests();
        LoginStatePosts posts;
        test::await(ctx->reconnect());
        QCOMPARE(m_server->requests().size(), 0);
        QCOMPARE(posts.count, 0);
    }

    void reconnectServerStillSilent()
    {
        auto ctx = offlineContext();
        const auto downloader = ctx->stage().downloader();
        m_server->injectFault(QStringLiteral("/System/Info/Public"), Fault::silence());
        LoginStatePosts posts;
        test::await(ctx->reconnect());
        QVERIFY(ctx->isOfflineMode());
        QVERIFY(ctx->stage().isLoggedIn());
        QCOMPARE(ctx->stage().downloader(), downloader);
        QCOMPARE(posts.count, 0);
    }

    void reconnectTokenRejected()
    {
        auto ctx = offlineContext();
        m_server->library().revokeToken(m_token);
        LoginStatePosts posts;
        test::await(ctx->reconnect());
        QCOMPARE(ctx->stageCase(), AppContext::Stage::anoymous);
        QVERIFY(ctx->isOfflineMode());
        QCOMPARE(posts.count, 1);
        // The saved login stays, so the sign-in page can offer it again.
        QCOMPARE(ctx->localStorage().activeLogin(), std::optional(LocalStorage::ActiveLogin{m_login.serverURL, m_userId}));
        QCOMPARE(LoginManager(ctx->localStorage()).currentLogin()->user.Id, m_userId);
    }

    void reconnectAccepted()
    {
        auto ctx = offlineContext();
        const auto offlineStore = ctx->stage().downloader();
        LoginStatePosts posts;
        bool offlineAtStage = true;
        connect(ctx.get(), &AppContext::stageChanged, this, [&] { offlineAtStage = ctx->isOfflineMode(); });
        test::await(ctx->reconnect());
        QVERIFY(ctx->stage().isLoggedIn());
        QVERIFY(!ctx->isOfflineMode());
        QVERIFY(!offlineAtStage);
        QCOMPARE(ctx->stage().client()->accessToken(), m_token);
        QCOMPARE(ctx->stage().client()->serverVersion(), std::optional<QString>(QStringLiteral("10.10.7")));
        QCOMPARE(ctx->stage().libraryId(), QStringLiteral("music-1"));
        QVERIFY(ctx->stage().downloader() != offlineStore);
        QCOMPARE(posts.count, 1);
    }

    void reconnectWithoutUsableLogin_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no current login") << "login";
        QTest::newRow("no token stored") << "token";
        QTest::newRow("saved address does not parse") << "url";
    }

    // Nothing to reconnect with: the session stays offline and the server is not asked.
    void reconnectWithoutUsableLogin()
    {
        QFETCH(QString, missing);
        auto ctx = offlineContext();
        const auto downloader = ctx->stage().downloader();
        if (missing == QLatin1String("login")) {
            ctx->localStorage().removeActiveLogin();
        } else if (missing == QLatin1String("token")) {
            test::await(AccessTokenStore::deleteAccessToken(m_login.serverURL, m_userId));
        } else {
            LocalStorage::LoginConfig bad = m_login;
            bad.serverURL = QStringLiteral("::not a url");
            ctx->localStorage().setLoginConfigs({bad});
            ctx->localStorage().setActiveLogin({bad.serverURL, m_userId});
        }
        m_server->clearRequests();
        LoginStatePosts posts;
        test::await(ctx->reconnect());
        QVERIFY(ctx->isOfflineMode());
        QVERIFY(ctx->stage().isLoggedIn());
        QCOMPARE(ctx->stage().downloader(), downloader);
        QCOMPARE(posts.count, 0);
        QCOMPARE(m_server->requests().size(), 0);
    }
};

LIRRA_TEST_CLASS(AppContextTest)
#include "tst_app_context.moc"
