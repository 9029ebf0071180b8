// Custom headers against the real Secret Service: server keys, which list a URL gets, trimming
// and unsafe headers, the one keyring item and the process cache.

#include "AccountsFixture.h"
#include "api/CustomHeaders.h"
#include "api/Json.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"

#include <QNetworkRequest>
#include <QTest>
#include <QThread>
#include <atomic>
#include <vector>

using namespace lirra;
using namespace lirra::test;
using Header = CustomHeaders::Header;
using Pairs = QList<QPair<QString, QString>>;

namespace {

QList<Header> makeHeaders(const Pairs &pairs)
{
    QList<Header> out;
    for (const auto &[n, v] : pairs)
        out.append({QUuid::createUuid(), n, v});
    return out;
}

secrets::SecretResult readItem()
{
    return await(secrets::SecretStore::instance().read(CustomHeaders::keychainService, CustomHeaders::keychainAccount));
}

void clearAll()
{
    CustomHeaders::resetCacheForTesting();
    await(secrets::SecretStore::instance().remove(CustomHeaders::keychainService, CustomHeaders::keychainAccount));
    CustomHeaders::resetCacheForTesting();
}

} // namespace

class TestCustomHeaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { clearAll(); }
    void cleanupTestCase() { clearAll(); }

    void serverKey_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::newRow("capitals, port, trailing slash") << "HTTPS://Media.Example.COM:8920/Jelly/Fin/" << "https://media.example.com:8920/Jelly/Fin";
        QTest::newRow("query and fragment ignored") << "https://h.test:8920/jf/?a=b#c" << "https://h.test:8920/jf";
        QTest::newRow("user info ignored") << "http://me:pw@h.test/" << "http://h.test";
        QTest::newRow("several trailing slashes") << "http://h.test/a///" << "http://h.test/a";
        QTest::newRow("default port kept when written") << "https://h.test:443" << "https://h.test:443";
        QTest::newRow("other scheme") << "ftp://h.test" << "";
        QTest::newRow("no host") << "file:///tmp/x" << "";
        QTest::newRow("relative") << "h.test/jf" << "";
    }
    void serverKey()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(CustomHeaders::serverKey(QUrl(url)), key);
    }

    void longestKeyWins_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // value of X-Which, "" for none
        QTest::newRow("root") << "https://h.test/Items" << "root";
        QTest::newRow("root itself") << "https://H.test/" << "root";
        QTest::newRow("under segment") << "https://h.test/jf/Users?x=1" << "jf";
        QTest::newRow("segment itself") << "https://h.test/jf" << "jf";
        QTest::newRow("sibling with same letters") << "https://h.test/jfx/Users" << "root";
        QTest::newRow("other port") << "https://h.test:8443/jf" << "";
        QTest::newRow("other scheme") << "http://h.test/jf" << "";
        QTest::newRow("other host") << "https://h.test.evil/jf" << "";
        QTest::newRow("no key") << "ftp://h.test/jf" << "";
    }
    void longestKeyWins()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        await(CustomHeaders::setHeaders(makeHeaders({{"X-Which", "root"}}), QUrl(QStringLiteral("https://h.test"))));
        await(CustomHeaders::setHeaders(makeHeaders({{"X-Which", "jf"}}), QUrl(QStringLiteral("https://h.test/jf/"))));
        const auto resolved = CustomHeaders::resolvedHeaders(QUrl(url));
        QCOMPARE(resolved.value(QStringLiteral("X-Which")), expected);
        QCOMPARE(resolved.size(), expected.isEmpty() ? 0 : 1);
    }

    void trimmingAndUnsafeHeaders_data()
    {
        QTest::addColumn<Pairs>("stored");
        QTest::addColumn<Pairs>("sent"); // by name order
        QTest::newRow("trimmed") << Pairs{{" \tX-Token \t", "  abc  "}} << Pairs{{"X-Token", "abc"}};
        QTest::newRow("blank name skipped") << Pairs{{"   ", "v"}, {"", "w"}, {"A", "1"}} << Pairs{{"A", "1"}};
        QTest::newRow("later duplicate wins") << Pairs{{"X-A", "1"}, {" X-A", "2"}} << Pairs{{"X-A", "2"}};
        QTest::newRow("CR LF in value") << Pairs{{"X-A", "a\r\nX-Evil: 1"}, {"B", "ok"}} << Pairs{{"B", "ok"}};
        QTest::newRow("LF in value") << Pairs{{"X-A", "a\nb"}} << Pairs{};
        QTest::newRow("NUL in value") << Pairs{{"X-A", QString::fromUtf16(u"a\0b", 3)}} << Pairs{};
        QTest::newRow("vertical tab in value") << Pairs{{"X-A", "a\vb"}} << Pairs{};
        QTest::newRow("escape in value") << Pairs{{"X-A", "a\x1b[0mb"}} << Pairs{};
        QTest::newRow("DEL in value") << Pairs{{"X-A", "a\x7f"}, {"B", "ok"}} << Pairs{{"B", "ok"}};
        QTest::newRow("C1 control in value") << Pairs{{"X-A", QStringLiteral("a\u0085b")}} << Pairs{};
        QTest::newRow("tab inside value") << Pairs{{"X-A", "a\tb"}} << Pairs{{"X-A", "a\tb"}};
        QTest::newRow("invalid later keeps earlier") << Pairs{{"X-A", "1"}, {"X-A", "2\r"}} << Pairs{{"X-A", "1"}};
        QTest::newRow("space inside name") << Pairs{{"X A", "1"}} << Pairs{};
        QTest::newRow("colon in name") << Pairs{{"X-A:", "1"}} << Pairs{};
        QTest::newRow("newline in name") << Pairs{{"X-A\r\nEvil", "1"}} << Pairs{};
        QTest::newRow("non-ASCII name") << Pairs{{QStringLiteral("X-Ä"), "1"}} << Pairs{};
        QTest::newRow("token punctuation") << Pairs{{"X!#$%&'*+-.^_`|~1", "v"}} << Pairs{{"X!#$%&'*+-.^_`|~1", "v"}};
        QTest::newRow("empty value") << Pairs{{"X-Empty", "  "}} << Pairs{{"X-Empty", ""}};
    }
    void trimmingAndUnsafeHeaders()
    {
        QFETCH(Pairs, stored);
        QFETCH(Pairs, sent);
        const QUrl server(QStringLiteral("https://trim.test:8096"));
        await(CustomHeaders::setHeaders(makeHeaders(stored), server));
        const QUrl request(QStringLiteral("https://trim.test:8096/Items?x=1"));
        Pairs got;
        for (const auto &[n, v] : CustomHeaders::headersFor(request))
            got.append({QString::fromLatin1(n), QString::fromUtf8(v)});
        QCOMPARE(got, sent);

        QNetworkRequest r(request);
        CustomHeaders::apply(r);
        QCOMPARE(r.rawHeaderList().size(), sent.size());
        for (const auto &[n, v] : sent)
            QCOMPARE(QString::fromUtf8(r.rawHeader(n.toLatin1())), v);
        // The editor still sees the list exactly as typed.
        QCOMPARE(CustomHeaders::headers(server).size(), stored.size());
    }

    void applyReplacesExistingField()
    {
        const QUrl server(QStringLiteral("https://apply.test"));
        await(CustomHeaders::setHeaders(makeHeaders({{"Accept", "text/x-custom"}, {"User-Agent", "Proxy/1.0"}}), server));
        QNetworkRequest r(QUrl(QStringLiteral("https://apply.test/Users")));
        r.setRawHeader("Accept", "application/json");
        CustomHeaders::apply(r);
        QCOMPARE(r.rawHeader("Accept"), QByteArray("text/x-custom"));
        QCOMPARE(r.rawHeader("User-Agent"), QByteArray("Proxy/1.0"));
        QNetworkRequest none;
        CustomHeaders::apply(none); // no URL: nothing happens
        QVERIFY(none.rawHeaderList().isEmpty());
    }

    void storedIdsInEitherCase_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("reads");
        QTest::newRow("upper case") << "6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B" << true;
        QTest::newRow("lower case") << "6f1b0c0e-2d63-4c3b-9e0a-3a5f2e4d1c7b" << true;
        QTest::newRow("not a UUID") << "header-1" << false;
    }
    void storedIdsInEitherCase()
    {
        QFETCH(QString, id);
        QFETCH(bool, reads);
        const QByteArray stored =
            R"({"https://a.test":[{"id":")" + id.toLatin1() + R"(","name":"X-Token","value":"v"}]})";
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(json::JsonError, CustomHeaders::decodeLists(stored));
            return;
        }
        const auto lists = CustomHeaders::decodeLists(stored);
        QCOMPARE(lists.value("https://a.test").first().id, QUuid::fromString(id));
        // written back in upper case
        QVERIFY(CustomHeaders::encodeLists(lists).contains("\"6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B\""));
    }

    void keyringItemRoundTrip()
    {
        const QUrl a(QStringLiteral("https://a.test/jf")), b(QStringLiteral("http://b.test:8096"));
        const auto la = makeHeaders({{" X-Token ", "s3cr3t-a "}, {"", "kept as typed"}});
        const auto lb = makeHeaders({{"User-Agent", QStringLiteral("Lirra/1 ü")}});
        await(CustomHeaders::setHeaders(la, a));
        await(CustomHeaders::setHeaders(lb, b));

        // One item holds every server's list, as typed, with upper-case ids.
        const auto item = readItem();
        QVERIFY(item.ok());
        const auto stored = CustomHeaders::decodeLists(item.data);
        QCOMPARE(stored.keys(), (QStringList{"http://b.test:8096", "https://a.test/jf"}));
        QCOMPARE(stored.value("https://a.test/jf"), la);
        QVERIFY(item.data.contains(la.first().id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
        QCOMPARE(secretToolLookup(CustomHeaders::keychainService, CustomHeaders::keychainAccount), item.data);

        // A fresh process state reads it back, synchronously on first use.
        CustomHeaders::resetCacheForTesting();
        QCOMPARE(CustomHeaders::headers(a), la);
        QCOMPARE(CustomHeaders::resolvedHeaders(QUrl("http://b.test:8096/x")).value("User-Agent"), QStringLiteral("Lirra/1 ü"));
        // The editor's list is of the exact key only.
        QVERIFY(CustomHeaders::headers(QUrl(QStringLiteral("https://a.test/jf/sub"))).isEmpty());

        // The cache answers without the keyring once loaded.
        await(secrets::SecretStore::instance().remove(CustomHeaders::keychainService, CustomHeaders::keychainAccount));
        QCOMPARE(CustomHeaders::headers(a), la);

        // Emptying every list deletes the item.
        await(CustomHeaders::setHeaders({}, a));
        await(CustomHeaders::setHeaders({}, b));
        QVERIFY(readItem().notFound());
        QVERIFY(CustomHeaders::headers(b).isEmpty());
    }

    void asyncLoadAndOtherThreads()
    {
        const QUrl a(QStringLiteral("https://thread.test"));
        await(CustomHeaders::setHeaders(makeHeaders({{"X-T", "1"}}), a));
        CustomHeaders::resetCacheForTesting();
        await(CustomHeaders::load());
        QCOMPARE(CustomHeaders::resolvedHeaders(a).value("X-T"), QStringLiteral("1"));

        // A first lookup from a worker thread reads the keyring itself, while this thread runs
        // no events (it may be busy loading the window).
        CustomHeaders::resetCacheForTesting();
        QString seen;
        std::unique_ptr<QThread> worker(QThread::create([&] { seen = CustomHeaders::resolvedHeaders(a).value("X-T"); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(seen, QStringLiteral("1"));
    }

    void lookupsFromManyThreadsDuringChanges()
    {
        const QUrl a(QStringLiteral("https://many.test"));
        await(CustomHeaders::setHeaders(makeHeaders({{"X-N", "0"}}), a));
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < 4; ++t) {
            workers.emplace_back(QThread::create([&] {
                while (!stop) {
                    bool ok = false;
                    const int n = CustomHeaders::resolvedHeaders(a).value("X-N").toInt(&ok);
                    if (!ok || n < 0 || n > 5)
                        ++bad;
                }
            }));
            workers.back()->start();
        }
        for (int i = 1; i <= 5; ++i)
            await(CustomHeaders::setHeaders(makeHeaders({{"X-N", QString::number(i)}}), a));
        stop = true;
        for (auto &w : workers)
            QVERIFY(w->wait(10000));
        QCOMPARE(bad.load(), 0);
        QCOMPARE(CustomHeaders::resolvedHeaders(a).value("X-N"), QStringLiteral("5"));
    }

    void undecodableItemIsReplaced()
    {
        const QByteArray noIds = "{\"https://x.test\":[{\"name\":\"A\",\"value\":\"1\"}]}";
        const auto written = await(secrets::SecretStore::instance().write(CustomHeaders::keychainService,
                                                                          CustomHeaders::keychainAccount, noIds));
        QVERIFY(written.ok());
        CustomHeaders::resetCacheForTesting();
        QVERIFY(CustomHeaders::headers(QUrl(QStringLiteral("https://x.test"))).isEmpty());
        const auto list = makeHeaders({{"A", "2"}});
        await(CustomHeaders::setHeaders(list, QUrl(QStringLiteral("https://y.test"))));
        QCOMPARE(CustomHeaders::decodeLists(readItem().data).value("https://y.test"), list);
    }

    void urlWithoutKeyStoresNothing()
    {
        await(CustomHeaders::setHeaders(makeHeaders({{"A", "1"}}), QUrl(QStringLiteral("ftp://h.test"))));
        QVERIFY(readItem().notFound());
    }

    void keyringWriteFailureIsReported()
    {
        FaultySecretStore faulty;
        faulty.failWrite = true;
        ScopedSecretStore scope(faulty);
        CustomHeaders::resetCacheForTesting();
        const QUrl a(QStringLiteral("https://fail.test"));
        const auto list = makeHeaders({{"X-Secret", "value-that-must-not-leak"}});
        OutputCapture out;
        try {
            await(CustomHeaders::setHeaders(list, a));
            QFAIL("a refused write must not pass as success");
        } catch (const CustomHeadersError &e) {
            QVERIFY(!e.message().contains(QStringLiteral("value-that-must-not-leak")));
        }
        QVERIFY(!out.stop().contains(QStringLiteral("value-that-must-not-leak")));
        // This run keeps the change.
        QCOMPARE(CustomHeaders::headers(a), list);
        CustomHeaders::resetCacheForTesting();
    }

    void keyringReadFailureNeverOverwrites()
    {
        FaultySecretStore faulty;
        faulty.items.insert({CustomHeaders::keychainService, CustomHeaders::keychainAccount},
                            CustomHeaders::encodeLists({{QStringLiteral("https://old.test"), makeHeaders({{"A", "1"}})}}));
        faulty.failRead = true;
        ScopedSecretStore scope(faulty);
        CustomHeaders::resetCacheForTesting();
        const QUrl a(QStringLiteral("https://new.test"));
        QVERIFY(CustomHeaders::headers(a).isEmpty());
        QVERIFY_THROWS_EXCEPTION(CustomHeadersError, await(CustomHeaders::setHeaders(makeHeaders({{"B", "2"}}), a)));
        QCOMPARE(faulty.writes, 0);

        // Once the keyring answers, the change joins what earlier runs stored.
        faulty.failRead = false;
        await(CustomHeaders::setHeaders(makeHeaders({{"C", "3"}}), QUrl(QStringLiteral("https://third.test"))));
        const auto stored = CustomHeaders::decodeLists(faulty.items.value({CustomHeaders::keychainService, CustomHeaders::keychainAccount}));
        QCOMPARE(stored.keys(), (QStringList{"https://new.test", "https://old.test", "https://third.test"}));
        CustomHeaders::resetCacheForTesting();
    }
};

LIRRA_TEST_CLASS(TestCustomHeaders)
#include "tst_custom_headers.moc"
