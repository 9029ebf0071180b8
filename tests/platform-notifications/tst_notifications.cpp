#include "common/RecordingNotificationServer.h"
#include "common/StdoutCapture.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "platform/notifications/DesktopNotifications.h"

#include <QBuffer>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace lirra;

namespace {

using lirra::test::StdoutCapture;

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Left half red, right half blue, so scaling and the row stride show in the pixels.
QImage twoColours(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 0, 255, 128) : QColor(Qt::blue));
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, w / 2, h, alpha ? QColor(255, 0, 0, 128) : QColor(Qt::red));
    return image;
}

} // namespace

class DesktopNotificationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingNotificationServer> m_server;

private Q_SLOTS:
    void init()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside scripts/test (private session bus)");
        // Own the name before the first call, or the bus would start a real daemon.
        m_server = std::make_unique<RecordingNotificationServer>();
        QVERIFY(m_server->start());
    }
    void cleanup() { m_server.reset(); }

    void permissionIsAServerThatAnswers()
    {
        DesktopNotifications notifications;
        StdoutCapture out;
        QVERIFY(test::await(notifications.requestPermission()));
        QCOMPARE(out.lines(), QStringList{QStringLiteral("\"Notification permission granted\"")});
        QCOMPARE(m_server->informationCalls, 1);
    }

    void permissionErrorIsPrinted()
    {
        m_server->failInformation = QStringLiteral("the \"server\" is broken");
        DesktopNotifications notifications;
        StdoutCapture out;
        QVERIFY(!test::await(notifications.requestPermission()));
        QCOMPARE(out.lines(),
                 QStringList{QStringLiteral("\"Notification permission error: the \\\"server\\\" is broken\"")});
    }

    void notificationContent()
    {
        DesktopNotifications notifications;
        const quint32 first = test::await(notifications.notify(QStringLiteral("Blue in Green"),
                                                               QStringLiteral("Miles Davis - Kind of Blue"), {}));
        const quint32 second = test::await(notifications.notify(QStringLiteral("So What"),
                                                                QStringLiteral("Miles Davis - Kind of Blue"), {}));
        QVERIFY(first != 0 && second != 0 && first != second);
        QCOMPARE(m_server->calls.size(), 2);
        const auto &c = m_server->calls[0];
        QCOMPARE(c.appName, QStringLiteral("Lirra Player"));
        QCOMPARE(c.replacesId, 0u);
        QCOMPARE(c.summary, QStringLiteral("Blue in Green"));
        QCOMPARE(c.body, QStringLiteral("Miles Davis - Kind of Blue"));
        QVERIFY(c.actions.isEmpty());
        QCOMPARE(c.expireTimeout, -1);
        QCOMPARE(c.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("lirra"));
        QCOMPARE(c.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
        QVERIFY(!c.image);
        // Each song is a notification of its own.
        QCOMPARE(m_server->calls[1].replacesId, 0u);
    }

    void bodyEscapedOnlyForMarkupServers_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::newRow("body-markup") << QStringList{"body", "body-markup", "body-images"}
                                     << "Simon &amp; Garfunkel - &lt;b&gt;Live&lt;/b&gt; &quot;1981&quot;";
        QTest::newRow("plain body") << QStringList{"body", "actions"} << "Simon & Garfunkel - <b>Live</b> \"1981\"";
        QTest::newRow("no capabilities") << QStringList{} << "Simon & Garfunkel - <b>Live</b> \"1981\"";
    }
    void bodyEscapedOnlyForMarkupServers()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        m_server->capabilities = capabilities;
        DesktopNotifications notifications;
        QVERIFY(test::await(notifications.notify(QStringLiteral("Me & <You>"),
                                                 QStringLiteral("Simon & Garfunkel - <b>Live</b> \"1981\""), {})));
        QCOMPARE(m_server->calls.size(), 1);
        QCOMPARE(m_server->calls[0].body, body);
        // The summary is never markup.
        QCOMPARE(m_server->calls[0].summary, QStringLiteral("Me & <You>"));
    }

    void artworkTravelsAsImageData_data()
    {
        QTest::addColumn<QByteArray>("artwork");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("large PNG with alpha") << encoded(twoColours(800, 600, true), "PNG") << QSize(256, 192) << true;
        QTest::newRow("tall JPEG") << encoded(twoColours(300, 900, false), "JPEG") << QSize(85, 256) << false;
        QTest::newRow("small odd-width JPEG kept") << encoded(twoColours(101, 40, false), "JPEG") << QSize(101, 40) << false;
    }
    void artworkTravelsAsImageData()
    {
        QFETCH(QByteArray, artwork);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        DesktopNotifications notifications;
        QVERIFY(test::await(notifications.notify(QStringLiteral("t"), QStringLiteral("b"), artwork)));
        QCOMPARE(m_server->calls.size(), 1);
        const auto &c = m_server->calls[0];
        QCOMPARE(c.imageSignature, QStringLiteral("(iiibiiay)"));
        QVERIFY(c.image);
        const NotificationImage &img = *c.image;
        QCOMPARE(QSize(img.width, img.height), size);
        QCOMPARE(img.hasAlpha, alpha);
        QCOMPARE(img.channels, alpha ? 4 : 3);
        QCOMPARE(img.bitsPerSample, 8);
        QVERIFY(img.rowStride >= img.width * img.channels);
        QCOMPARE(img.data.size(), qsizetype(img.rowStride) * img.height);

        // Read pixels the way a server does: rows of rowStride bytes, RGB(A) samples.
        const auto pixel = [&img](int x, int y) {
            const auto *p = reinterpret_cast<const uchar *>(img.data.constData()) + y * img.rowStride + x * img.channels;
            return QColor(p[0], p[1], p[2], img.hasAlpha ? p[3] : 255);
        };
        const QColor left = pixel(2, img.height - 1);
        const QColor right = pixel(img.width - 3, img.height - 1);
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name(QColor::HexArgb)));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name(QColor::HexArgb)));
        if (alpha)
            QVERIFY(qAbs(left.alpha() - 128) < 8);
    }

    void artworkThatIsNotAnImageIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("artwork");
        QTest::newRow("error page") << QByteArray("<html><body>404 Not Found</body></html>");
        QTest::newRow("truncated PNG") << encoded(twoColours(64, 64, false), "PNG").left(40);
    }
    void artworkThatIsNotAnImageIsLeftOut()
    {
        QFETCH(QByteArray, artwork);
        DesktopNotifications notifications;
        QVERIFY(test::await(notifications.notify(QStringLiteral("t"), QStringLiteral("b"), artwork)));
        QCOMPARE(m_server->calls.size(), 1);
        QVERIFY(m_server->calls[0].imageSignature.isEmpty());
    }

    void failingServerPrintsAndCarriesOn()
    {
        m_server->failNotify = QStringLiteral("Notifications are turned off");
        DesktopNotifications notifications;
        StdoutCapture out;
        QCOMPARE(test::await(notifications.notify(QStringLiteral("t"), QStringLiteral("b"), {})), 0u);
        QCOMPARE(out.lines(), QStringList{QStringLiteral("\"Error sending notification: Notifications are turned off\"")});
    }

    void missingServerPrintsAndCarriesOn()
    {
        m_server.reset();
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        if (bus->activatableServiceNames().value().contains(DesktopNotifications::serviceName()))
            QSKIP("a notification daemon is installed and would be started by the bus");
        QTRY_VERIFY(!bus->isServiceRegistered(DesktopNotifications::serviceName()).value());

        DesktopNotifications notifications;
        StdoutCapture out;
        QVERIFY(!test::await(notifications.requestPermission()));
        QCOMPARE(test::await(notifications.notify(QStringLiteral("t"), QStringLiteral("b"), {})), 0u);
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("\"Notification permission error: ")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"Error sending notification: ")), qPrintable(lines[1]));
        QVERIFY(lines[1].contains(DesktopNotifications::serviceName()));
    }

    void noBus()
    {
        QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/lirra-bus"),
                                                             QStringLiteral("none"));
        DesktopNotifications notifications(none);
        StdoutCapture out;
        QVERIFY(!test::await(notifications.requestPermission()));
        QCOMPARE(test::await(notifications.notify(QStringLiteral("t"), QStringLiteral("b"), {})), 0u);
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("\"Notification permission error: no session bus\""),
                                           QStringLiteral("\"Error sending notification: no session bus\"")}));
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    void printedLinesAreQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Notification permission granted" << "\"Notification permission granted\"";
        QTest::newRow("quotes and backslash") << "a \"b\" c\\d" << "\"a \\\"b\\\" c\\\\d\"";
        QTest::newRow("newline stays one line") << "x\ny\tz" << "\"x\\ny\\tz\"";
    }
    void printedLinesAreQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        StdoutCapture out;
        DesktopNotifications::printLine(text);
        QCOMPARE(out.lines(), QStringList{line});
    }
};

LIRRA_TEST_CLASS(DesktopNotificationsTest)
#include "tst_notifications.moc"
