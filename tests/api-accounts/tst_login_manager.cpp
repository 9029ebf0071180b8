// Saved logins: the current login, saving and removing with what belongs to a login elsewhere
// (token, custom headers, active pointer), a damaged list, and typed server addresses.

#include "AccountsFixture.h"
#include "api/AccessTokenStore.h"
#include "api/CustomHeaders.h"
#include "api/LoginManager.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;
using namespace lirra::test;

namespace {

QStringList ids(const QList<LocalStorage::LoginConfig> &logins)
{
    QStringList out;
    for (const auto &l : logins)
        out.append(l.id());
    return out;
}

QList<CustomHeaders::Header> oneHeader()
{
    return {{QUuid::createUuid(), QStringLiteral("X-Proxy"), QStringLiteral("hdr-value-5521")}};
}

} // namespace

class TestLoginManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    std::unique_ptr<LocalStorage> m_storage;

private Q_SLOTS:
    void init()
    {
        m_storage = std::make_unique<LocalStorage>(m_dir.filePath(QStringLiteral("lm-%1.conf").arg(++m_n)));
        CustomHeaders::resetCacheForTesting();
        await(secrets::SecretStore::instance().remove(CustomHeaders::keychainService, CustomHeaders::keychainAccount));
        CustomHeaders::resetCacheForTesting();
    }
    void cleanupTestCase() { init(); }

    void currentLogin()
    {
        LoginManager lm(*m_storage);
        QVERIFY(!lm.currentLogin());
        lm.saveLogin(makeLogin("https://h.test", "u1"));
        lm.saveLogin(makeLogin("https://h.test", "u2", "lib2"));
        QVERIFY(!lm.currentLogin()); // no pointer yet
        m_storage->setActiveLogin({"https://h.test", "u2"});
        QCOMPARE(lm.currentLogin()->user.Id, QStringLiteral("u2"));
        QCOMPARE(lm.currentLogin()->libraryId, QStringLiteral("lib2"));
        // The pointer compares exact strings.
        m_storage->setActiveLogin({"https://h.test/", "u2"});
        QVERIFY(!lm.currentLogin());
        m_storage->setActiveLogin({"https://h.test", "nobody"});
        QVERIFY(!lm.currentLogin());
    }

    void saveLogin_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("entries"); // of user u1 afterwards
        QTest::newRow("same string") << "https://h.test" << "https://h.test" << 1;
        QTest::newRow("upper-case host") << "https://h.test" << "https://H.TEST" << 1;
        QTest::newRow("trailing slash") << "https://h.test/jf" << "https://h.test/jf/" << 1;
        QTest::newRow("other scheme") << "https://h.test" << "http://h.test" << 2;
        QTest::newRow("other port") << "https://h.test" << "https://h.test:8920" << 2;
        QTest::newRow("other path") << "https://h.test/a" << "https://h.test/b" << 2;
    }
    void saveLogin()
    {
        QFETCH(QString, existing);
        QFETCH(QString, saved);
        QFETCH(int, entries);
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin(existing, "u1", "old"));
        lm.saveLogin(makeLogin("https://other.test", "u9"));
        lm.saveLogin(makeLogin(existing, "u2"));
        m_storage->setActiveLogin({existing, "u1"});
        lm.saveLogin(makeLogin(saved, "u1", "new"));

        const auto list = m_storage->loginConfigs().logins;
        QCOMPARE(list.last().serverURL, saved); // appended at the end
        QCOMPARE(list.last().libraryId, QStringLiteral("new"));
        int mine = 0;
        for (const auto &l : list)
            mine += l.user.Id == u"u1";
        QCOMPARE(mine, entries);
        QCOMPARE(list.size(), entries + 2); // the other users stay
        QCOMPARE(list.at(0).user.Id, entries == 2 ? QStringLiteral("u1") : QStringLiteral("u9"));
        // The pointer is not touched.
        QCOMPARE(m_storage->activeLogin()->serverURL, existing);
    }

    void damagedListIsNotWiped()
    {
        const QByteArray good = json::encode(makeLogin("https://a.test", "u1"));
        const QByteArray bad = "{\"serverURL\":\"https://b.test\",\"libraryId\":\"x\"}";
        m_storage->setData(LocalStorage::loginConfigsKey, "[" + good + "," + bad + "]");
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin("https://c.test", "u3"));
        auto saved = m_storage->loginConfigs();
        QCOMPARE(ids(saved.logins), (QStringList{"https://a.test_u1", "https://c.test_u3"}));
        QCOMPARE(saved.unreadable.size(), 1);
        QCOMPARE(saved.unreadable.at(0).toObject().value("serverURL").toString(), QStringLiteral("https://b.test"));

        await(lm.removeLogin("https://a.test", "u1"));
        saved = m_storage->loginConfigs();
        QCOMPARE(ids(saved.logins), QStringList{"https://c.test_u3"});
        QCOMPARE(saved.unreadable.size(), 1);
    }

    void unreadableListIsNeverRewritten()
    {
        const QByteArray garbage = "[{\"serverURL\":";
        m_storage->setData(LocalStorage::loginConfigsKey, garbage);
        m_storage->setActiveLogin({"https://a.test", "u1"});
        LoginManager lm(*m_storage);
        QVERIFY(!lm.currentLogin());
        QVERIFY_THROWS_EXCEPTION(LoginManagerError, lm.saveLogin(makeLogin("https://a.test", "u1")));
        QVERIFY_THROWS_EXCEPTION(LoginManagerError, await(lm.removeLogin("https://a.test", "u1")));
        QCOMPARE(m_storage->data(LocalStorage::loginConfigsKey).value(), garbage);
        QVERIFY(m_storage->activeLogin());
    }

    void removeLoginClearsWhatBelongsToIt_data()
    {
        QTest::addColumn<QStringList>("others"); // server strings of the logins of user u2 that remain
        QTest::addColumn<bool>("headersKept");
        QTest::newRow("last login of the server") << QStringList{} << false;
        QTest::newRow("other user, same string") << QStringList{"https://rm.test/jf"} << true;
        QTest::newRow("other user, same key") << QStringList{"https://RM.test/jf/"} << true;
        QTest::newRow("other user, other scheme") << QStringList{"http://rm.test/jf"} << false;
        QTest::newRow("other user, parent path") << QStringList{"https://rm.test"} << false;
    }
    void removeLoginClearsWhatBelongsToIt()
    {
        QFETCH(QStringList, others);
        QFETCH(bool, headersKept);
        const QString server = QStringLiteral("https://rm.test/jf");
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin(server, "u1"));
        for (const QString &o : others)
            lm.saveLogin(makeLogin(o, "u2"));
        m_storage->setActiveLogin({server, "u1"});
        await(CustomHeaders::setHeaders(oneHeader(), QUrl(server)));
        await(AccessTokenStore::saveAccessToken(server, "u1", "rm-token-1"));

        OutputCapture out;
        await(lm.removeLogin(server, "u1"));
        QCOMPARE(out.lines(), QStringList{"Access token deleted from keychain"});

        QCOMPARE(m_storage->loginConfigs().logins.size(), others.size());
        QVERIFY(!await(AccessTokenStore::loadAccessToken(server, "u1")));
        QVERIFY(!m_storage->activeLogin());
        QCOMPARE(CustomHeaders::headers(QUrl(server)).size(), headersKept ? 1 : 0);
        CustomHeaders::resetCacheForTesting(); // and in the keyring, not only in this run
        QCOMPARE(CustomHeaders::headers(QUrl(server)).size(), headersKept ? 1 : 0);
    }

    // The saved-servers page removes through a manager made for the one call: the lists change
    // at once, and the keyring work ends after the manager and its storage are gone.
    void removalOutlivesItsManager()
    {
        const QString file = m_storage->fileName();
        const QString server = QStringLiteral("https://short.test");
        LoginManager(*m_storage).saveLogin(makeLogin(server, "u1"));
        await(CustomHeaders::setHeaders(oneHeader(), QUrl(server)));
        await(AccessTokenStore::saveAccessToken(server, "u1", "short-token"));

        auto storage = std::make_unique<LocalStorage>(file);
        auto removal = LoginManager(*storage).removeLogin(server, "u1");
        QVERIFY(LocalStorage(file).loginConfigs().logins.isEmpty());
        storage.reset();
        await(std::move(removal));
        QVERIFY(!await(AccessTokenStore::loadAccessToken(server, "u1")));
        QVERIFY(CustomHeaders::headers(QUrl(server)).isEmpty());
    }

    void removeOtherLoginKeepsPointer()
    {
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin("https://p.test", "u1"));
        lm.saveLogin(makeLogin("https://p.test", "u2"));
        m_storage->setActiveLogin({"https://p.test", "u1"});
        await(lm.removeLogin("https://p.test", "u2"));
        QCOMPARE(m_storage->activeLogin()->userId, QStringLiteral("u1"));
        QCOMPARE(lm.currentLogin()->user.Id, QStringLiteral("u1"));
        // Exact strings only: a differently written server string removes nothing.
        await(lm.removeLogin("https://P.test", "u1"));
        QCOMPARE(ids(m_storage->loginConfigs().logins), QStringList{"https://p.test_u1"});
        QVERIFY(m_storage->activeLogin());
    }

    void removeUnknownLoginStillDeletesToken()
    {
        await(AccessTokenStore::saveAccessToken("https://gone.test", "u1", "orphan-token"));
        await(CustomHeaders::setHeaders(oneHeader(), QUrl(QStringLiteral("https://gone.test"))));
        LoginManager lm(*m_storage);
        await(lm.removeLogin("https://gone.test", "u1"));
        QVERIFY(!await(AccessTokenStore::loadAccessToken("https://gone.test", "u1")));
        QVERIFY(CustomHeaders::headers(QUrl(QStringLiteral("https://gone.test"))).isEmpty());
    }

    void refusedTokenDeletionIsReported()
    {
        FaultySecretStore faulty;
        faulty.items.insert({"https://f.test", "u1"}, "tok");
        faulty.failRemove = true;
        ScopedSecretStore scope(faulty);
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin("https://f.test", "u1"));
        QVERIFY_THROWS_EXCEPTION(LoginManagerError, await(lm.removeLogin("https://f.test", "u1")));
        QVERIFY(m_storage->loginConfigs().logins.isEmpty()); // the rest is done
        CustomHeaders::resetCacheForTesting();
    }

    void noSecretInSettingsOrOutput()
    {
        const QString token = QStringLiteral("very-secret-token-0b5e");
        const QString server = QStringLiteral("https://sec.test");
        OutputCapture out;
        LoginManager lm(*m_storage);
        lm.saveLogin(makeLogin(server, "u1"));
        m_storage->setActiveLogin({server, "u1"});
        await(AccessTokenStore::saveAccessToken(server, "u1", token));
        await(CustomHeaders::setHeaders(oneHeader(), QUrl(server)));
        QCOMPARE(await(AccessTokenStore::loadAccessToken(server, "u1")), std::optional<QString>(token));
        await(lm.removeLogin(server, "u1"));
        const QString printed = out.stop();
        QVERIFY(!printed.contains(token));
        QVERIFY(!printed.contains(QStringLiteral("hdr-value-5521")));

        QFile settings(m_storage->fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray bytes = settings.readAll();
        QVERIFY(bytes.contains("loginConfigs"));
        QVERIFY(!bytes.contains(token.toUtf8()));
        QVERIFY(!bytes.contains("hdr-value-5521"));
    }

    void normalizeServerURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // "" for absent
        QTest::newRow("bare host, port, slash, spaces") << "  media.example.com:8096/ \n" << "https://media.example.com:8096";
        // Accepted; the URL type keeps a scheme and host only in lower case, everything else
        // (here the path) as typed.
        QTest::newRow("scheme in capitals") << "HTTP://Media.Example.com" << "http://media.example.com";
        QTest::newRow("path keeps its case") << "HTTPS://Media.Example.com/JellyFin/" << "https://media.example.com/JellyFin";
        QTest::newRow("path with several slashes") << "https://h.test/jellyfin///" << "https://h.test/jellyfin";
        QTest::newRow("http kept") << "http://10.0.0.2:8096" << "http://10.0.0.2:8096";
        QTest::newRow("IPv6") << "[::1]:8096" << "https://[::1]:8096";
        QTest::newRow("other scheme") << "ftp://h.test" << "";
        QTest::newRow("scheme alone") << "https://" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only spaces") << "  \t " << "";
        QTest::newRow("space in host") << "my server" << "";
        QTest::newRow("no host") << "https:///path" << "";
    }
    void normalizeServerURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const auto got = LoginManager::normalizeServerURL(text);
        QCOMPARE(got ? got->toString() : QString(), url);
    }

    void serverURLCandidates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("bare host") << " h.test:8096/ " << QStringList{"https://h.test:8096", "http://h.test:8096"};
        QTest::newRow("bare host with path") << "h.test/jf" << QStringList{"https://h.test/jf", "http://h.test/jf"};
        QTest::newRow("https named") << "https://h.test" << QStringList{"https://h.test"};
        QTest::newRow("http named") << "http://h.test" << QStringList{"http://h.test"};
        QTest::newRow("other scheme") << "ftp://h.test" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void serverURLCandidates()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        QStringList got;
        for (const QUrl &u : LoginManager::serverURLCandidates(text))
            got.append(u.toString());
        QCOMPARE(got, urls);
    }
};

LIRRA_TEST_CLASS(TestLoginManager)
#include "tst_login_manager.moc"
