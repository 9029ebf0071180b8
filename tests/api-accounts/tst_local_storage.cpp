// Stored values: JSON bytes per key, defaults on anything unusable, exact key texts, saved logins
// read element by element, and the client identity built from them.

#include "AccountsFixture.h"
#include "common/TestMain.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace lirra;
using namespace lirra::test;

class TestLocalStorage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    QString m_file;

    void setRaw(const QString &key, const QVariant &value)
    {
        QSettings s(m_file, QSettings::NativeFormat);
        s.setValue(key, value);
    }

private Q_SLOTS:
    void init() { m_file = m_dir.filePath(QStringLiteral("settings-%1.conf").arg(++m_n)); }

    void defaultsWhenEmpty()
    {
        LocalStorage s(m_file);
        QCOMPARE(s.volume(), 0.5f);
        QCOMPARE(s.loginConfigs().logins.size(), 0);
        QVERIFY(!s.loginConfigs().readFailed);
        QVERIFY(!s.activeLogin());
        QVERIFY(!s.clientUUID());
        QCOMPARE(s.loopMode(), LocalStorage::LoopMode::off);
        QCOMPARE(s.shuffleMode(), LocalStorage::ShuffleMode::off);
        QCOMPARE(s.songsListened(), 0);
        QCOMPARE(s.hasRequestedReview(), false);
    }

    void storedBytes()
    {
        LocalStorage s(m_file);
        s.setHasRequestedReview(true);
        s.setSongsListened(7);
        s.setClientUUID(QStringLiteral("ABC"));
        s.setLoopMode(LocalStorage::LoopMode::single);
        s.setShuffleMode(LocalStorage::ShuffleMode::on);
        s.setVolume(0.25f);
        s.setActiveLogin({QStringLiteral("https://h.test"), QStringLiteral("u1")});

        LocalStorage other(m_file); // a second instance sees the values at once
        QCOMPARE(other.data(QStringLiteral("hasRequestedReview")).value(), QByteArray("true"));
        QCOMPARE(other.data(QStringLiteral("songsListened")).value(), QByteArray("7"));
        QCOMPARE(other.data(QStringLiteral("clientUUID")).value(), QByteArray("\"ABC\""));
        QCOMPARE(other.data(QStringLiteral("loopMode")).value(), QByteArray("\"single\""));
        QCOMPARE(other.data(QStringLiteral("shuffleMode")).value(), QByteArray("\"on\""));
        QCOMPARE(other.volume(), 0.25f);
        QCOMPARE(other.songsListened(), 7);
        QVERIFY(other.hasRequestedReview());
        QCOMPARE(other.loopMode(), LocalStorage::LoopMode::single);
        QCOMPARE(other.shuffleMode(), LocalStorage::ShuffleMode::on);
        QCOMPARE(other.activeLogin().value(), (LocalStorage::ActiveLogin{QStringLiteral("https://h.test"), QStringLiteral("u1")}));

        other.removeActiveLogin();
        QVERIFY(!s.activeLogin());
        QVERIFY(!s.contains(QStringLiteral("activeLogin")));
    }

    void unusableValueGivesDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("raw");
        QTest::newRow("unknown loop mode") << "loopMode" << QVariant(QByteArray("\"repeat\""));
        QTest::newRow("loop mode as plain string") << "loopMode" << QVariant(QStringLiteral("single"));
        QTest::newRow("volume not JSON") << "playback.volume" << QVariant(QByteArray("loud"));
        QTest::newRow("volume wrong type") << "playback.volume" << QVariant(QByteArray("\"0.7\""));
        QTest::newRow("volume as plain number") << "playback.volume" << QVariant(0.7);
        QTest::newRow("counter fraction") << "songsListened" << QVariant(QByteArray("1.5"));
        QTest::newRow("review flag as number") << "hasRequestedReview" << QVariant(QByteArray("1"));
        QTest::newRow("active login null") << "activeLogin" << QVariant(QByteArray("null"));
        QTest::newRow("active login without user") << "activeLogin" << QVariant(QByteArray("{\"serverURL\":\"https://h\"}"));
    }
    void unusableValueGivesDefault()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, raw);
        setRaw(key, raw);
        LocalStorage s(m_file);
        QCOMPARE(s.loopMode(), LocalStorage::LoopMode::off);
        QCOMPARE(s.volume(), 0.5f);
        QCOMPARE(s.songsListened(), 0);
        QVERIFY(!s.hasRequestedReview());
        QVERIFY(!s.activeLogin());
        // The bad value stays until a writer replaces it.
        QSettings check(m_file, QSettings::NativeFormat);
        QCOMPARE(check.value(key), raw);
    }

    void storedLoopModeSingle()
    {
        setRaw(QStringLiteral("loopMode"), QByteArray("\"single\""));
        QCOMPARE(LocalStorage(m_file).loopMode(), LocalStorage::LoopMode::single);
    }

    void nonFiniteRefused_data()
    {
        QTest::addColumn<float>("value");
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<float>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
    }
    void nonFiniteRefused()
    {
        QFETCH(float, value);
        LocalStorage s(m_file);
        s.setVolume(0.8f);
        QVERIFY_THROWS_EXCEPTION(json::JsonError, s.setVolume(value));
        QCOMPARE(s.volume(), 0.8f);
        QVERIFY_THROWS_EXCEPTION(json::JsonError, s.set(QStringLiteral("some.list"), QList<double>{1.0, double(value)}));
        QVERIFY(!s.contains(QStringLiteral("some.list")));
    }

    void keysRoundTripExactly_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("slashes") << QStringList{"a/b", "a//b", "/a", "a/", "a", "b"};
        QTest::newRow("escape lookalikes") << QStringList{"a/b", "a%2Fb", "a%252Fb", "a\\b", "a%5Cb"};
        QTest::newRow("playback state keys")
            << QStringList{LocalStorage::playbackStateKey(QUrl(QStringLiteral("https://h.test/?x=1")), QStringLiteral("u")),
                           LocalStorage::playbackStateKey(QUrl(QStringLiteral("https://h/a?o")), QStringLiteral("u")),
                           "playbackState.x.u"};
    }
    void keysRoundTripExactly()
    {
        QFETCH(QStringList, keys);
        {
            LocalStorage s(m_file);
            for (int i = 0; i < keys.size(); ++i)
                s.set(keys.at(i), i);
        }
        LocalStorage s(m_file);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(s.get<int>(keys.at(i)), std::optional<int>(i));
        s.remove(keys.first());
        QVERIFY(!s.get<int>(keys.first()));
        for (int i = 1; i < keys.size(); ++i)
            QCOMPARE(s.get<int>(keys.at(i)), std::optional<int>(i));
    }

    void playbackStateKey()
    {
        const QUrl a(QStringLiteral("https://a.test:8096")), b(QStringLiteral("https://b.test:8096"));
        const QString ka = LocalStorage::playbackStateKey(a, QStringLiteral("u1"));
        QCOMPARE(ka, QStringLiteral("playbackState.") + QString::fromLatin1(QByteArray("https://a.test:8096").toBase64()) + ".u1");
        const QString kb = LocalStorage::playbackStateKey(b, QStringLiteral("u1"));
        const QString ka2 = LocalStorage::playbackStateKey(a, QStringLiteral("u2"));
        QVERIFY(ka != kb && ka.endsWith(".u1") && kb.endsWith(".u1"));
        QCOMPARE(ka2.chopped(2), ka.chopped(2));
        // A key whose base64 holds "/" still round-trips.
        const QString slashy = LocalStorage::playbackStateKey(QUrl(QStringLiteral("https://h/a?o")), QStringLiteral("u"));
        QVERIFY(slashy.contains(u'/'));
    }

    void savedLoginsElementByElement()
    {
        const QByteArray good1 = json::encode(makeLogin("https://a.test", "u1"));
        const QByteArray good2 = json::encode(makeLogin("https://b.test", "u2"));
        const QByteArray bad = "{\"serverURL\":\"https://c.test\",\"user\":{\"Id\":\"u3\"}}"; // no libraryId
        setRaw(QStringLiteral("loginConfigs"), QByteArray("[" + good1 + "," + bad + "," + good2 + "]"));

        LocalStorage s(m_file);
        auto saved = s.loginConfigs();
        QVERIFY(!saved.readFailed);
        QCOMPARE(saved.logins.size(), 2);
        QCOMPARE(saved.logins.at(0).serverURL, QStringLiteral("https://a.test"));
        QCOMPARE(saved.logins.at(1).user.Id, QStringLiteral("u2"));
        QCOMPARE(saved.unreadable.size(), 1);

        // Rewriting keeps the entry that did not decode.
        s.setLoginConfigs(saved.logins.mid(0, 1), saved.unreadable);
        const auto again = s.loginConfigs();
        QCOMPARE(again.logins.size(), 1);
        QCOMPARE(again.unreadable, saved.unreadable);
    }

    void savedLoginsUnreadable_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::newRow("not JSON") << QVariant(QByteArray("[{"));
        QTest::newRow("object") << QVariant(QByteArray("{}"));
        QTest::newRow("plain string") << QVariant(QStringLiteral("[]"));
    }
    void savedLoginsUnreadable()
    {
        QFETCH(QVariant, raw);
        setRaw(QStringLiteral("loginConfigs"), raw);
        const auto saved = LocalStorage(m_file).loginConfigs();
        QVERIFY(saved.readFailed);
        QVERIFY(saved.logins.isEmpty());
    }

    void clientConfiguration_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no slash") << "https://h.test:8096" << "https://h.test:8096";
        QTest::newRow("one slash") << "https://h.test:8096/" << "https://h.test:8096";
        QTest::newRow("path slash") << "https://h.test/jf/" << "https://h.test/jf";
        QTest::newRow("only one slash goes") << "https://h.test/jf//" << "https://h.test/jf/";
        QTest::newRow("escaped path") << "https://h.test/my%20music/" << "https://h.test/my%20music";
    }
    void clientConfiguration()
    {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        LocalStorage s(m_file);
        const auto previousVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString());
        const auto c1 = s.makeClientConfiguration(QUrl(server), QStringLiteral("Wohnzimmer PC"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
        const auto c2 = LocalStorage::makeClientConfiguration(QUrl(server), QStringLiteral("x"), s);
        QCoreApplication::setApplicationVersion(previousVersion);

        QCOMPARE(c1.serverURL.toString(QUrl::FullyEncoded), expected);
        QCOMPARE(c1.client, QStringLiteral("Lirra Player"));
        QCOMPARE(c1.device, QStringLiteral("WohnzimmerPC"));
        QCOMPARE(c1.version, QStringLiteral("0.0.0"));
        QCOMPARE(c2.version, QStringLiteral("2.1.0"));
        // One id per installation: made once, upper case, stored, then reused.
        QCOMPARE(c1.deviceId.size(), 36);
        QCOMPARE(c1.deviceId, c1.deviceId.toUpper());
        QVERIFY(!QUuid::fromString(c1.deviceId).isNull());
        QCOMPARE(c2.deviceId, c1.deviceId);
        QCOMPARE(LocalStorage(m_file).clientUUID().value(), c1.deviceId);
    }

    void storedClientUUIDIsUsed()
    {
        LocalStorage s(m_file);
        s.setClientUUID(QStringLiteral("6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"));
        QCOMPARE(s.makeClientConfiguration(QUrl(QStringLiteral("https://h")), QStringLiteral("d")).deviceId,
                 QStringLiteral("6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"));
    }

    void sanitizeDeviceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Kitchen-Box_2" << "Kitchen-Box_2";
        QTest::newRow("diacritics") << QStringLiteral("Jürgens Café Ñandú") << "JurgensCafeNandu";
        QTest::newRow("stroked letters") << QStringLiteral("Bjørn Łódź Đorđe") << "BjornLodzDorde";
        QTest::newRow("unsafe characters") << "My \"Box\" 100% [a]{b}<c>#|^`" << "MyBox100abc";
        QTest::newRow("query punctuation kept") << "a!$&'()*+,-./:;=?@_~b" << "a!$&'()*+,-./:;=?@_~b";
        QTest::newRow("nothing left") << QStringLiteral("  \"%\" 日本 ") << "apple-device";
        QTest::newRow("empty") << "" << "apple-device";
    }
    void sanitizeDeviceName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(LocalStorage::sanitizeDeviceName(name), expected);
    }
};

LIRRA_TEST_CLASS(TestLocalStorage)
#include "tst_local_storage.moc"
