// The window behaviour in the real main window, signed in to the stand-in while music plays: the
// mini-player panel taking the main window's place and giving it back, where it goes again,
// closing the main window without a tray, a second launch, the shortcut help and the donation
// page. Pictures of the panel, the help and the donation page go to LIRRA_SHOTS_DIR.

#include "window/ToneAlbum.h"
#include "window/WindowSession.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "app/DonatePageViewModel.h"
#include "app/InstanceGuard.h"
#include "app/MiniPlayerPanelController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

namespace {

QByteArray zbarDecode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    if (!image.save(file))
        return QByteArray();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), file});
    if (!zbar.waitForFinished(15000))
        return QByteArray();
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

void saveShot(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
    if (dir.isEmpty() || !window)
        return;
    lirra::test::spin(200);
    QDir().mkpath(dir);
    window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QQuickItem *itemIn(QQuickWindow *window, const QString &name)
{
    return window ? findItem(window->contentItem(), name) : nullptr;
}

} // namespace

class MainWindowTest : public QObject, WindowSession
{
    Q_OBJECT


    MiniPlayerPanelController *panels() { return MiniPlayerPanelController::shared(); }

    bool start(bool play = true)
    {
        album += addToneAlbum(*f, {QStringLiteral("Ada Lovelace"), QStringLiteral("Analytical Engines"), QStringLiteral("Note G, Part %1"), 2,
                                    QStringLiteral("appwindow"), 330, 55});
        f->saveAlice(true);
        startShell();
        startDelegate();
        return openWindow() && (!play || playAlbum());
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    // The menu's Ctrl+Alt+2 shows the panel in the main window's place; closing the panel in
    // any way brings the main window back.
    void miniPanelTakesThePlaceOfTheMainWindow()
    {
        QVERIFY(start());
        QVERIFY(!panels()->panelExists());
        w.window->requestActivate();
        QTRY_VERIFY(w.window->isActive());
        w.key(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(panels()->panelVisible());
        QQuickWindow *panel = panels()->panel();
        QCOMPARE(panel->size(), QSize(360, 150));
        QVERIFY(panel->flags() & Qt::FramelessWindowHint);
        QVERIFY(panel->flags() & Qt::WindowStaysOnTopHint);
        QTRY_VERIFY(!w.window->isVisible());
        // First show: centred on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(panel->geometry().center(), QRect(screen.center() - QPoint(179, 74), QSize(360, 150)).center());
        QTRY_COMPARE(itemIn(panel, QStringLiteral("miniTitle"))->property("text").toString(), QStringLiteral("Note G, Part 1"));
        QTRY_VERIFY(itemIn(panel, QStringLiteral("miniElapsed"))->property("text").toString() > QStringLiteral("00:01"));
        saveShot(panel, QStringLiteral("mini-panel-playing"));

        // Toggle again: the panel closes and the main window is back.
        panels()->toggle();
        QTRY_VERIFY(w.window->isVisible());
        QVERIFY(!panels()->panelVisible());

        // The panel's "Open Main Window" control.
        panels()->show();
        QTRY_VERIFY(!w.window->isVisible());
        QVERIFY(QMetaObject::invokeMethod(itemIn(panel, QStringLiteral("desktopMiniPlayer")), "openMainWindowRequested"));
        QTRY_VERIFY(w.window->isVisible());
        QVERIFY(!panel->isVisible());

        // Closed by other means (the window manager): the main window comes back too.
        panels()->show();
        QTRY_VERIFY(!w.window->isVisible());
        panel->close();
        QTRY_VERIFY(w.window->isVisible());
        // One panel for the run.
        panels()->show();
        QCOMPARE(panels()->panel(), panel);
        panels()->returnToMainWindow();
        QTRY_VERIFY(w.window->isVisible());
    }

    // Where the panel was left is kept, also for the next launch, and a place that no screen
    // holds any more is pulled back onto the screen.
    void panelPositionIsKept()
    {
        QVERIFY(start(false));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        panels()->show();
        QQuickWindow *panel = panels()->panel();
        QVERIFY(panel);
        panel->setPosition(screen.topLeft() + QPoint(30, 40));
        QTRY_COMPARE(f->storage().settingText(MiniPlayerPanelController::positionKey).value_or(QString()),
                     QStringLiteral("%1 %2 360 150").arg(screen.x() + 30).arg(screen.y() + 40));
        panels()->toggle();
        panels()->show();
        QCOMPARE(panel->position(), screen.topLeft() + QPoint(30, 40));
        panels()->toggle();

        // A position saved on a monitor that is gone now.
        f->storage().setSettingText(MiniPlayerPanelController::positionKey, QStringLiteral("9000 40 360 150"));
        panels()->show();
        QCOMPARE(panel->geometry(), QRect(screen.x() + screen.width() - 360, screen.y() + 40, 360, 150));
        panels()->returnToMainWindow();
    }

    // Before the panel was ever made, "Lirra" (Ctrl+Alt+1) makes none and shows the main window.
    void returnWithoutPanel()
    {
        QVERIFY(start(false));
        w.window->showMinimized();
        QTRY_COMPARE(w.window->visibility(), QWindow::Minimized);
        panels()->returnToMainWindow();
        QVERIFY(!panels()->panelExists());
        QTRY_VERIFY(w.window->visibility() != QWindow::Minimized && w.window->isVisible());
    }

    // No tray here (no StatusNotifier host): closing minimises the window, never hides it, and
    // the music keeps playing; a second launch brings it back. With the panel up, closing only
    // steps aside and a second launch brings the panel forward.
    void closeAndSecondLaunch()
    {
        QVERIFY(start());
        QVERIFY(!delegate->trayAvailable());
        QTemporaryDir runtime;
        InstanceGuard running(InstanceGuard::socketName(runtime.path(), QStringLiteral(":77")));
        QVERIFY(running.listen());
        connect(&running, &InstanceGuard::raiseRequested, shell.get(), &AppShell::raiseRequested);

        w.window->close();
        QTRY_COMPARE(w.window->visibility(), QWindow::Minimized);
        QVERIFY(w.window->isVisible());
        QVERIFY(engine->isPlaying());

        InstanceGuard second(running.name());
        QVERIFY(second.handOver());
        QTRY_VERIFY(w.window->visibility() != QWindow::Minimized);
        QVERIFY(w.window->isVisible());

        panels()->show();
        QTRY_VERIFY(!w.window->isVisible());
        w.window->show();
        w.window->close();
        QTRY_VERIFY(!w.window->isVisible());
        QVERIFY(panels()->panelVisible());
        QVERIFY(second.handOver());
        lirra::test::spin(200);
        QVERIFY(panels()->panelVisible());
        QVERIFY(!w.window->isVisible());
        QVERIFY(engine->isPlaying());
        panels()->returnToMainWindow();
        QTRY_VERIFY(w.window->isVisible());
    }

    // Ctrl+/ opens the help; it lists the table's sections, with dividers between rows only,
    // and the same window comes back where the user left it.
    void shortcutHelp()
    {
        QVERIFY(start(false));
        w.window->requestActivate();
        QTRY_VERIFY(w.window->isActive());
        w.key(Qt::Key_Slash, Qt::ControlModifier);
        QTRY_VERIFY(delegate->shortcutsPanel() && delegate->shortcutsPanel()->isVisible());
        auto *help = qobject_cast<QQuickWindow *>(delegate->shortcutsPanel());
        QCOMPARE(help->size(), QSize(340, 400));
        QCOMPARE(help->title(), QStringLiteral("Keyboard Shortcuts"));

        const auto dividers = [&](const QString &section) {
            int shown = 0;
            QQuickItem *block = itemIn(help, QStringLiteral("shortcutSection_") + section);
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("shortcutDivider") && item->isVisible())
                    ++shown;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            if (block)
                walk(block);
            return block ? shown : -1;
        };
        QTRY_COMPARE(dividers(QStringLiteral("Playback")), 4);
        QCOMPARE(dividers(QStringLiteral("Volume")), 2);
        QCOMPARE(dividers(QStringLiteral("Navigation")), 0);
        QQuickItem *search = itemIn(help, QStringLiteral("shortcutRow_search"));
        QVERIFY(search);
        QCOMPARE(findItem(search, QStringLiteral("shortcutKeys"))->childItems().first()->property("text").toString(),
                 QStringLiteral("Ctrl+K"));
        saveShot(help, QStringLiteral("shortcut-help"));

        // Escape closes it; showing it again brings the same window back where it was left.
        help->setPosition(help->position() + QPoint(25, 15));
        const QPoint left = help->position();
        help->requestActivate();
        QTRY_VERIFY(help->isActive());
        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
        delegate->showKeyboardShortcuts();
        QCOMPARE(delegate->shortcutsPanel(), help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->position(), left);
    }

    // The donate button opens the page: its QR code (as drawn) decodes to exactly
    // "ethereum:" + the address, and Copy Address puts exactly the address on the clipboard.
    void donationPage()
    {
        QVERIFY(start(false));
        w.click(w.waitFor(QStringLiteral("donateButton")));
        QQuickItem *page = w.waitFor(QStringLiteral("donatePage"));
        QVERIFY(page);
        QQuickItem *qr = w.waitFor(QStringLiteral("qrCodeBlock"));
        QVERIFY(qr);
        QCOMPARE(qr->size(), QSizeF(176, 176));
        w.settle();
        const QImage shot = w.window->grabWindow();
        const QRectF area = qr->mapRectToScene(QRectF(-16, -16, qr->width() + 32, qr->height() + 32));
        QCOMPARE(zbarDecode(shot.copy(area.toAlignedRect())), DonatePageViewModel::qrPayload().toUtf8());
        QCOMPARE(w.item(QStringLiteral("walletAddress"))->property("text").toString(), DonatePageViewModel::walletAddress());
        w.shot(QStringLiteral("donation-page"));

        QQuickItem *copy = w.item(QStringLiteral("copyAddressButton"));
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copy Address"));
        w.click(copy);
        QTRY_COMPARE(copy->property("text").toString(), QStringLiteral("Copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), DonatePageViewModel::walletAddress());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
        w.click(copy);
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copied"));

        // Closed and opened again: a new page that has copied nothing yet.
        w.key(Qt::Key_Escape);
        QVERIFY(w.waitGone(QStringLiteral("donatePage")));
        w.click(w.waitFor(QStringLiteral("donateButton")));
        QVERIFY(w.waitFor(QStringLiteral("donatePage")));
        QTRY_COMPARE(w.item(QStringLiteral("copyAddressButton"))->property("text").toString(), QStringLiteral("Copy Address"));
    }
};

LIRRA_TEST_CLASS(MainWindowTest)
#include "tst_mainwindow.moc"
