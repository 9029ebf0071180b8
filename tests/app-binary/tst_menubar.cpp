// The real binary's menu bar driven as a user drives it, by the X server's own pointer and keys
// (xdotool) on the session's display: a menu closed by Escape while the pointer rests on its
// title leaves the bar ready, so the next click on a title opens that title's menu.

#include "AppBinary.h"

#include "common/TestMain.h"

#include <QImage>
#include <QProcess>
#include <QTest>

using namespace lirra::test;
using namespace lirra::test::app;

namespace {

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(scaledTimeout(10000)))
        return {};
    return p.readAllStandardOutput();
}

// The player's main window, found by its title.
QString windowId()
{
    const QList<QByteArray> ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--name"), QStringLiteral("^Lirra$")})
                                      .trimmed()
                                      .split('\n');
    return ids.isEmpty() ? QString() : QString::fromLatin1(ids.first()).trimmed();
}

void xdotool(const QStringList &arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

void clickAt(const QString &window, int x, int y)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
}

// The window as the X server shows it.
QImage grab(const QString &window)
{
    return QImage::fromData(run(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")}), "PNG");
}

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

} // namespace

class MenuBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (run(QStringLiteral("xdotool"), {QStringLiteral("version")}).isEmpty())
            QSKIP("xdotool is not installed");
    }

    void menuClosedByEscapeLeavesTheBarReady()
    {
        AppHome home;
        AppProcess player(home);
        QVERIFY(player.start());
        QString window;
        QVERIFY2(processEventsUntil([&] { return !(window = windowId()).isEmpty(); }, 30000), player.describe().constData());
        // The titles sit in the bar's first 26 pixels, in their order; a menu opens below its
        // title. A point that only the "Lirra" menu covers and one that only the "Window" menu
        // covers tell which shows.
        const QPoint lirraTitle(26, 13), windowTitle(95, 13), onlyLirraMenu(30, 45), onlyWindowMenu(250, 45);
        QRgb lirraClosed = 0, windowClosed = 0;
        const auto look = [&](QRgb *lirra, QRgb *windowMenu) {
            const QImage shot = grab(window);
            if (shot.isNull())
                return false;
            *lirra = shot.pixel(onlyLirraMenu);
            *windowMenu = shot.pixel(onlyWindowMenu);
            return true;
        };
        // The page drawn and still (two grabs alike).
        QVERIFY(processEventsUntil([&] {
            QRgb a = 0, b = 0;
            if (!look(&a, &b) || qGray(a) == 0)
                return false;
            const bool still = a == lirraClosed && b == windowClosed;
            lirraClosed = a;
            windowClosed = b;
            return still;
        }, 30000));
        const auto lirraShows = [&] { QRgb a = 0, b = 0; return look(&a, &b) && distance(a, lirraClosed) > 30; };
        const auto windowShows = [&] { QRgb a = 0, b = 0; return look(&a, &b) && distance(b, windowClosed) > 30; };
        const auto noneShows = [&] {
            QRgb a = 0, b = 0;
            return look(&a, &b) && distance(a, lirraClosed) <= 30 && distance(b, windowClosed) <= 30;
        };
        const auto escape = [&] {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            return processEventsUntil(noneShows, 10000);
        };

        for (int attempt = 1; attempt <= 3; ++attempt) {
            clickAt(window, windowTitle.x(), windowTitle.y());
            QVERIFY2(processEventsUntil(windowShows, 10000), qPrintable(QStringLiteral("attempt %1: the Window menu did not open").arg(attempt)));
            QVERIFY(escape());
            // The pointer moves from the title it rests on to the next and clicks.
            clickAt(window, lirraTitle.x(), lirraTitle.y());
            QVERIFY2(processEventsUntil(lirraShows, 5000), qPrintable(QStringLiteral("attempt %1: the Lirra menu did not open").arg(attempt)));
            QVERIFY(escape());
        }
        QVERIFY(player.quit());
    }
};

LIRRA_TEST_CLASS(MenuBarTest)
#include "tst_menubar.moc"
