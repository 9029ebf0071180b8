// Access tokens in the real Secret Service: one item per server key and user, update-then-add
// messages, failures reported to the caller, and no token text in any output.

#include "AccountsFixture.h"
#include "api/AccessTokenStore.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QTest>
#include <QDeadlineTimer>
#include <QThread>
#include <QScopeGuard>

#include <atomic>
#include <memory>

using namespace lirra;
using namespace lirra::test;

namespace {

std::optional<QString> load(const QString &server, const QString &user)
{
    return await(AccessTokenStore::loadAccessToken(server, user));
}

QStringList save(const QString &server, const QString &user, const QString &token)
{
    OutputCapture out;
    await(AccessTokenStore::saveAccessToken(server, user, token));
    return out.lines();
}

QStringList remove(const QString &server, const QString &user)
{
    OutputCapture out;
    await(AccessTokenStore::deleteAccessToken(server, user));
    return out.lines();
}

// Reads a token on a thread of its own (with its own event loop), as the start-up check does.
QCoro::Task<void> loadOnThisThread(QString server, QString user, std::shared_ptr<std::optional<QString>> into,
                                   std::shared_ptr<std::atomic<bool>> done)
{
    *into = co_await AccessTokenStore::loadAccessToken(server, user);
    done->store(true);
}

} // namespace

class TestAccessTokenStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        for (const char *s : {"https://tok.test", "http://tok.test", "https://tok.test:8920", "https://tok.test/jf"})
            for (const char *u : {"u1", "u2"})
                remove(QString::fromLatin1(s), QString::fromLatin1(u));
    }

    // The keyring is used from the main thread and from another one in turn, several times:
    // every answer arrives, on the thread that asked, whatever the main thread is doing.
    void otherThreadsShareTheKeyring()
    {
        QThread thread;
        QObject worker;
        worker.moveToThread(&thread);
        thread.start();
        for (int round = 0; round < 4; ++round) {
            const QString token = QStringLiteral("tok-thread-%1").arg(round);
            save("https://tok.test", "u1", token);
            auto value = std::make_shared<std::optional<QString>>();
            auto done = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(&worker, [value, done] {
                auto task = loadOnThisThread(QStringLiteral("https://tok.test"), QStringLiteral("u1"), value, done);
                Q_UNUSED(task);
            }, Qt::QueuedConnection);
            // The main thread is busy (as while the window loads) and runs no events: the answer
            // comes all the same.
            QDeadlineTimer busy(10000);
            while (!done->load() && !busy.hasExpired())
                QThread::yieldCurrentThread();
            QVERIFY(done->load());
            QCOMPARE(*value, std::optional<QString>(token));
            QCOMPARE(load("https://tok.test", "u1"), std::optional<QString>(token));
        }
        thread.quit();
        thread.wait();
    }

    // Callers on two threads at once (the start-up check reads on a thread of its own while
    // the main thread may use the keyring) each get their own answer.
    void readsFromTwoThreadsAtOnce()
    {
        save(QStringLiteral("https://tok.test"), QStringLiteral("u1"), QStringLiteral("token-one"));
        save(QStringLiteral("https://tok.test"), QStringLiteral("u2"), QStringLiteral("token-two"));
        std::atomic<int> wrong{0};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 0; i < 25; ++i) {
                try {
                    if (load(QStringLiteral("https://tok.test"), QStringLiteral("u2")) != QStringLiteral("token-two"))
                        ++wrong;
                } catch (const std::exception &) {
                    ++wrong;
                }
            }
        }));
        worker->start();
        for (int i = 0; i < 25; ++i) {
            if (load(QStringLiteral("https://tok.test"), QStringLiteral("u1")) != QStringLiteral("token-one"))
                ++wrong;
        }
        QVERIFY(worker->wait(30000));
        QCOMPARE(wrong.load(), 0);
    }

    void saveTwiceUpdates()
    {
        const QString token1 = QStringLiteral("tok-first-9c1e3a");
        const QString token2 = QStringLiteral("tok-second-77d0b2");
        QCOMPARE(save("https://tok.test", "u1", token1), QStringList{"Access token stored to keychain"});
        QCOMPARE(save("https://tok.test", "u1", token2), QStringList{"Access token updated in keychain"});
        QCOMPARE(load("https://tok.test", "u1"), std::optional<QString>(token2));
        // The item itself, as another Secret Service client sees it.
        QCOMPARE(secretToolLookup(QStringLiteral("https://tok.test"), QStringLiteral("u1")), token2.toUtf8());

        QCOMPARE(remove("https://tok.test", "u1"), QStringList{"Access token deleted from keychain"});
        QVERIFY(!load("https://tok.test", "u1"));
        QVERIFY(secretToolLookup(QStringLiteral("https://tok.test"), QStringLiteral("u1")).isEmpty());
        QCOMPARE(remove("https://tok.test", "u1"), QStringList{}); // nothing there: nothing printed
    }

    // Items of earlier builds (no application attribute) are still found, and the next save
    // replaces them by the program's own; another program's item of the same service and account
    // is never read, replaced or removed.
    void earlierAndForeignItems()
    {
        const QString service = *AccessTokenStore::keychainServerString(QStringLiteral("https://tok.test"));
        const QStringList earlier{"user", "u1", "server", service, "type", "plaintext"};
        const QStringList foreign{"service", service, "account", "u2", "application", "org.example.other"};
        QVERIFY(secretToolStore(earlier, "token-of-an-earlier-build"));
        QVERIFY(secretToolStore(foreign, "token-of-another-program"));
        auto cleanUp = qScopeGuard([&] {
            secretToolClear(earlier);
            secretToolClear(foreign);
        });

        QCOMPARE(load("https://tok.test", "u1"), std::optional<QString>("token-of-an-earlier-build"));
        QVERIFY(!load("https://tok.test", "u2"));

        save("https://tok.test", "u1", "token-now");
        QCOMPARE(secretToolLookup(service, "u1"), QByteArray("token-now"));
        QVERIFY(secretToolLookupItem(earlier).isEmpty());
        remove("https://tok.test", "u1");
        QVERIFY(!load("https://tok.test", "u1")); // the earlier form does not come back

        save("https://tok.test", "u2", "token-mine");
        remove("https://tok.test", "u2");
        QCOMPARE(secretToolLookupItem(foreign), QByteArray("token-of-another-program"));
    }

    void itemsKeptApart_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("http and https") << "https://tok.test" << "http://tok.test";
        QTest::newRow("with and without port") << "https://tok.test" << "https://tok.test:8920";
        QTest::newRow("with and without path") << "https://tok.test" << "https://tok.test/jf";
    }
    void itemsKeptApart()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        save(first, "u1", "token-A");
        save(second, "u1", "token-B");
        QCOMPARE(load(first, "u1"), std::optional<QString>("token-A"));
        QCOMPARE(load(second, "u1"), std::optional<QString>("token-B"));
        remove(second, "u1");
        QCOMPARE(load(first, "u1"), std::optional<QString>("token-A"));
    }

    void sameServerKeySharesItem()
    {
        save("https://tok.test/jf", "u1", "token-A");
        // Case and trailing "/" do not make another server.
        QCOMPARE(load("HTTPS://TOK.test/jf/", "u1"), std::optional<QString>("token-A"));
        QVERIFY(!load("https://tok.test/jf", "u2")); // another user of the same server
    }

    void nonAsciiToken()
    {
        const QString token = QStringLiteral("tök€n-日本-🎵");
        save("https://tok.test", "u2", token);
        QCOMPARE(load("https://tok.test", "u2"), std::optional<QString>(token));
    }

    void unusableServerString_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("first");
        QTest::newRow("empty") << "" << "Invalid url";
        QTest::newRow("not a URL") << "http://exa mple.com" << "Invalid url";
        QTest::newRow("no host") << "file:///tmp/server" << "Cannot get url host";
        QTest::newRow("other scheme") << "ftp://tok.test" << "Invalid url";
    }
    void unusableServerString()
    {
        QFETCH(QString, server);
        QFETCH(QString, first);
        const QStringList expected{first, "Failed to convert serverURL to storable format"};
        {
            OutputCapture out;
            const auto token = await(AccessTokenStore::loadAccessToken(server, "u1"));
            QCOMPARE(out.lines(), expected);
            QVERIFY(!token);
        }
        {
            OutputCapture out;
            QVERIFY_THROWS_EXCEPTION(AccessTokenStoreError,
                                     await(AccessTokenStore::saveAccessToken(server, "u1", "token-never-shown")));
            const QStringList lines = out.lines();
            QCOMPARE(lines, expected);
        }
        QCOMPARE(remove(server, "u1"), expected);
    }

    void refusedWriteIsReported_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("line");
        QTest::newRow("add") << false << "Access token failed to store to keychain, error status 5";
        QTest::newRow("update") << true << "Access token failed to update in keychain, error status 5";
    }
    void refusedWriteIsReported()
    {
        QFETCH(bool, existing);
        QFETCH(QString, line);
        FaultySecretStore faulty;
        if (existing)
            faulty.items.insert({"https://tok.test", "u1"}, "old-token");
        faulty.failWrite = true;
        ScopedSecretStore scope(faulty);
        OutputCapture out;
        try {
            await(AccessTokenStore::saveAccessToken("https://tok.test", "u1", "new-token-xyz"));
            QFAIL("a refused write must not pass as success");
        } catch (const AccessTokenStoreError &e) {
            QVERIFY(e.message().contains(QStringLiteral("cannot be remembered")));
            QVERIFY(!e.message().contains(QStringLiteral("new-token-xyz")));
        }
        const QString text = out.stop();
        QCOMPARE(out.lines(), QStringList{line});
        QVERIFY(!text.contains(QStringLiteral("token-xyz")) && !text.contains(QStringLiteral("old-token")));
    }

    void unreadableKeyringOnSave()
    {
        FaultySecretStore faulty;
        faulty.failRead = true;
        ScopedSecretStore scope(faulty);
        OutputCapture out;
        QVERIFY_THROWS_EXCEPTION(AccessTokenStoreError, await(AccessTokenStore::saveAccessToken("https://tok.test", "u1", "t")));
        QCOMPARE(out.lines(), QStringList{"Access token failed to update in keychain, error status 5"});
        QCOMPARE(faulty.writes, 0);
        QVERIFY(!await(AccessTokenStore::loadAccessToken("https://tok.test", "u1")));
    }

    void refusedDeleteIsReported()
    {
        FaultySecretStore faulty;
        faulty.items.insert({"https://tok.test", "u1"}, "tok");
        faulty.failRemove = true;
        ScopedSecretStore scope(faulty);
        OutputCapture out;
        QVERIFY_THROWS_EXCEPTION(AccessTokenStoreError, await(AccessTokenStore::deleteAccessToken("https://tok.test", "u1")));
        QCOMPARE(out.lines(), QStringList{"Access token failed to delete from keychain, error status 5"});
    }

    void quotedLines()
    {
        // The diagnostic form: the text in double quotes, then a line feed.
        OutputCapture out;
        await(AccessTokenStore::saveAccessToken("https://tok.test", "u1", "t"));
        QCOMPARE(out.stop(), QStringLiteral("\"Access token stored to keychain\"\n"));
    }
};

LIRRA_TEST_CLASS(TestAccessTokenStore)
#include "tst_access_tokens.moc"
