// The player's windows together, signed in to the stand-in: the menu commands' keys from every
// window (the main window, the settings window, the shortcut help, the mini player), the
// settings window and the help going and coming back with the main window, the menu bar's
// menus opening on a click, one toast per notice, and the mini player moved by its whole view.

#include "window/ToneAlbum.h"
#include "window/WindowSession.h"

#include "common/TestMain.h"

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "app/MiniPlayerPanelController.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

namespace {

QQuickItem *itemIn(QQuickWindow *window, const QString &name)
{
    return window ? findItem(window->contentItem(), name) : nullptr;
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Draws one frame, so what changed is placed.
void settleWindow(QQuickWindow *window)
{
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    drawn.wait(lirra::test::scaledTimeout(1000));
}

} // namespace

class WindowCommandsTest : public QObject, WindowSession
{
    Q_OBJECT

    int quits = 0;

    MiniPlayerPanelController *panels() { return MiniPlayerPanelController::shared(); }

    bool start(bool play)
    {
        album += addToneAlbum(*f, {QStringLiteral("Clara Schumann"), QStringLiteral("Romances"), QStringLiteral("Romance %1"), 2,
                                    QStringLiteral("windowcommands"), 392, 49});
        f->saveAlice(true);
        f->server.syncMediaTokens();
        startShell();
        shell->setQuitHandler([this] { ++quits; });
        startDelegate();
        return openWindow() && (!play || playAlbum());
    }

    QQuickWindow *settingsWindow() const
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == QLatin1String("SettingsWindow"))
                return qobject_cast<QQuickWindow *>(window);
        return nullptr;
    }
    QQuickWindow *helpWindow() const { return qobject_cast<QQuickWindow *>(delegate->shortcutsPanel()); }
    QQuickWindow *window(const QString &name)
    {
        if (name == QLatin1String("main"))
            return w.window;
        if (name == QLatin1String("settings"))
            return settingsWindow();
        if (name == QLatin1String("help"))
            return helpWindow();
        return panels()->panel();
    }
    static bool onScreen(QWindow *window)
    {
        return window && window->isVisible() && window->visibility() != QWindow::Minimized;
    }
    // The player's windows on screen, in a fixed order.
    QStringList shown()
    {
        QStringList out;
        for (const QString &name : {QStringLiteral("main"), QStringLiteral("settings"), QStringLiteral("help"), QStringLiteral("panel")})
            if (onScreen(window(name)))
                out.append(name);
        return out;
    }
    QString active()
    {
        for (const QString &name : {QStringLiteral("main"), QStringLiteral("settings"), QStringLiteral("help"), QStringLiteral("panel")})
            if (window(name) && window(name) == QGuiApplication::focusWindow())
                return name;
        return QString();
    }
    bool activate(QWindow *target)
    {
        if (!target)
            return false;
        target->requestActivate();
        return waitUntil([&] { return target->isActive(); });
    }
    // The menu bar's entry for a menu (the item the bar made for it).
    QQuickItem *menuBarEntry(const QString &menuName)
    {
        QQuickItem *bar = w.item(QStringLiteral("menuBar"));
        QObject *menu = w.window->findChild<QObject *>(menuName);
        if (!bar || !menu)
            return nullptr;
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (item->property("menu").value<QObject *>() == menu)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        return find(bar);
    }
    int toastsShown()
    {
        int count = 0;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("noticePanel") && shownOnScreen(item))
                ++count;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(w.window->contentItem());
        return count;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<Fixture>();
        quits = 0;
    }
    void cleanup() { closeSession(); }

    // The menu commands' keys act from whichever window of the player has the focus, as a menu
    // bar's do; from the mini player (the main window hidden) Ctrl+Alt+1 and Ctrl+Alt+2 bring
    // the main window back.
    void menuKeysFromEveryWindow_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("shown"); // the windows on screen afterwards
        QTest::addColumn<QString>("active");    // the window with the focus afterwards
        QTest::addColumn<bool>("quits");
        const auto row = [](const char *focus, const char *keys, const QStringList &shown, const char *active, bool quits = false) {
            QTest::addRow("%s: %s", focus, keys) << QString::fromLatin1(focus) << QString::fromLatin1(keys) << shown
                                                 << QString::fromLatin1(active) << quits;
        };
        const QString main = QStringLiteral("main"), settings = QStringLiteral("settings"), help = QStringLiteral("help"),
                      panel = QStringLiteral("panel");
        row("main", "Ctrl+/", {main, help}, "help");
        row("main", "Ctrl+Alt+2", {panel}, "panel");
        row("main", "Ctrl+,", {main, settings}, "settings");
        row("main", "Ctrl+Q", {main}, "main", true);
        row("settings", "Ctrl+/", {main, settings, help}, "help");
        row("settings", "Ctrl+Alt+2", {settings, panel}, "panel");
        row("settings", "Ctrl+Alt+1", {main, settings}, "main");
        row("settings", "Ctrl+Q", {main, settings}, "settings", true);
        row("help", "Ctrl+Alt+2", {help, panel}, "panel");
        row("help", "Ctrl+Alt+1", {main, help}, "main");
        row("help", "Ctrl+,", {main, settings, help}, "settings");
        row("help", "Ctrl+Q", {main, help}, "help", true);
        row("panel", "Ctrl+/", {help, panel}, "help");
        row("panel", "Ctrl+Alt+2", {main}, "main");
        row("panel", "Ctrl+Alt+1", {main}, "main");
        row("panel", "Ctrl+,", {settings, panel}, "settings");
        row("panel", "Ctrl+Q", {panel}, "panel", true);
    }
    void menuKeysFromEveryWindow()
    {
        QFETCH(QString, focus);
        QFETCH(QString, keys);
        QFETCH(QStringList, shown);
        QFETCH(QString, active);
        QFETCH(bool, quits);
        QVERIFY(start(false));
        if (focus == QLatin1String("settings")) {
            Q_EMIT shell->showSettingsRequested();
            QTRY_VERIFY(onScreen(settingsWindow()));
        } else if (focus == QLatin1String("help")) {
            delegate->showKeyboardShortcuts();
            QTRY_VERIFY(onScreen(helpWindow()));
        } else if (focus == QLatin1String("panel")) {
            panels()->show();
            QTRY_VERIFY(panels()->panelVisible() && !w.window->isVisible());
        }
        QQuickWindow *focused = window(focus);
        QVERIFY(QTest::qWaitForWindowExposed(focused));
        QVERIFY(activate(focused));
        const QStringList before = this->shown();

        const QKeyCombination combination = QKeySequence(keys)[0];
        QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
        if (quits) {
            QTRY_COMPARE(this->quits, 1);
            QCOMPARE(this->shown(), before);
        } else {
            QTRY_COMPARE(this->shown(), shown);
            QCOMPARE(this->quits, 0);
        }
        QTRY_COMPARE(this->active(), active);
    }

    // Closed, the main window takes the settings window and the shortcut help with it, and
    // they come back with it (here without a tray: the main window is minimised).
    void companionsGoWithTheMainWindow()
    {
        QVERIFY(start(false));
        QVERIFY(!delegate->trayAvailable());
        Q_EMIT shell->showSettingsRequested();
        delegate->showKeyboardShortcuts();
        QTRY_COMPARE(shown(), (QStringList{QStringLiteral("main"), QStringLiteral("settings"), QStringLiteral("help")}));

        w.window->close();
        QTRY_COMPARE(w.window->visibility(), QWindow::Minimized);
        QTRY_COMPARE(shown(), QStringList());

        // The desktop brings it back (a second launch, the raise request).
        delegate->reopen();
        QTRY_COMPARE(shown(), (QStringList{QStringLiteral("main"), QStringLiteral("settings"), QStringLiteral("help")}));

        // A window the user closed meanwhile stays closed.
        helpWindow()->close();
        QTRY_VERIFY(!helpWindow()->isVisible());
        w.window->close();
        QTRY_COMPARE(shown(), QStringList());
        delegate->reopen();
        QTRY_COMPARE(shown(), (QStringList{QStringLiteral("main"), QStringLiteral("settings")}));
    }

    // Each menu of the menu bar opens on a click on its title and closes on a second one.
    void menusOpenOnAClick_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("Lirra") << "appMenu";
        QTest::newRow("Window") << "windowMenu";
        QTest::newRow("Help") << "helpMenu";
    }
    void menusOpenOnAClick()
    {
        QFETCH(QString, menu);
        QVERIFY(start(false));
        QVERIFY(activate(w.window));
        QObject *popup = w.window->findChild<QObject *>(menu);
        QQuickItem *entry = menuBarEntry(menu);
        QVERIFY(popup && entry);
        w.settle();
        const QPoint at = centreOf(entry);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The pointer comes up from the page, rests on the title, and clicks.
            for (int y = at.y() + 60; y > at.y(); y -= 10)
                QTest::mouseMove(w.window, QPoint(at.x(), y));
            QTest::mouseMove(w.window, at);
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY2(popup->property("opened").toBool(), qPrintable(QStringLiteral("attempt %1").arg(attempt + 1)));
            QVERIFY(popup->property("count").toInt() > 0);
            QTest::mouseClick(w.window, Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY(!popup->property("visible").toBool());
        }
    }

    // A failure shows one toast, however many views show the session's notices.
    void oneToastPerNotice()
    {
        QVERIFY(start(true));
        QQuickItem *heart = w.waitFor(QStringLiteral("heartButton"));
        QVERIFY(heart);
        f->server.injectFault(QStringLiteral("/UserFavoriteItems"), standin::Fault::withStatus(500));
        f->server.injectFault(QStringLiteral("/Users/") + f->aliceId + QStringLiteral("/FavoriteItems"), standin::Fault::withStatus(500));
        QCOMPARE(toastsShown(), 0);
        w.click(heart);
        QTRY_VERIFY(toastsShown() > 0);
        QCOMPARE(toastsShown(), 1);
        w.settle();
        QCOMPARE(toastsShown(), 1);
    }

    // The mini player moves by a drag anywhere on its view; the slider and the buttons keep
    // their own presses and the panel stays put for them.
    void miniPlayerMovesByItsWholeView()
    {
        QVERIFY(start(true));
        panels()->show();
        QQuickWindow *panel = panels()->panel();
        QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
        QVERIFY(activate(panel));
        settleWindow(panel);

        // A drag from the track's title, well below the top edge.
        const auto drag = [&](const QPoint &from, const QPoint &by) {
            const QPoint startGlobal = panel->mapToGlobal(from);
            QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, from);
            const int steps = 8;
            for (int i = 1; i <= steps; ++i) {
                const QPoint global = startGlobal + by * i / steps;
                QTest::mouseMove(panel, global - panel->position());
            }
            QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, startGlobal + by - panel->position());
        };
        QQuickItem *title = itemIn(panel, QStringLiteral("miniTitle"));
        QVERIFY(title);
        QVERIFY(centreOf(title).y() > 20);
        QPoint before = panel->position();
        drag(centreOf(title), QPoint(-60, 40));
        QTRY_COMPARE(panel->position(), before + QPoint(-60, 40));

        // From the empty space beside the time line, too.
        QQuickItem *elapsed = itemIn(panel, QStringLiteral("miniElapsed"));
        before = panel->position();
        drag(elapsed->mapToScene(QPointF(elapsed->width() + 40, elapsed->height() / 2)).toPoint(), QPoint(30, -20));
        QTRY_COMPARE(panel->position(), before + QPoint(30, -20));

        // The slider seeks and the panel stays.
        QQuickItem *slider = itemIn(panel, QStringLiteral("miniSlider"));
        QVERIFY(slider);
        QTRY_VERIFY(slider->isEnabled());
        before = panel->position();
        const QPoint onSlider = slider->mapToScene(QPointF(slider->width() * 0.2, slider->height() / 2)).toPoint();
        drag(onSlider, QPoint(int(slider->width() * 0.5), 0));
        QTRY_VERIFY(engine->player().currentTime() > 30);
        QTRY_VERIFY(!engine->isSeeking());
        QCOMPARE(panel->position(), before);

        // A button's press stays the button's, even when the pointer slides off it.
        QQuickItem *playPause = itemIn(panel, QStringLiteral("miniPlayPause"));
        drag(centreOf(playPause), QPoint(0, 5));
        QTRY_VERIFY(!engine->isPlaying());
        QCOMPARE(panel->position(), before);
        drag(centreOf(playPause), QPoint(40, 0));
        QCOMPARE(panel->position(), before);
        panels()->returnToMainWindow();
    }
};

LIRRA_TEST_CLASS(WindowCommandsTest)
#include "tst_windowcommands.moc"
