// The tray icon over D-Bus, as a desktop's StatusNotifier host sees it: the item registers with
// the watcher, its menu (read through com.canonical.dbusmenu) stands for the dock menu and
// follows what plays, its items run through Event, and Activate brings the closed main window
// back; with the tray there, closing the main window hides it (the settings window and the
// shortcut help with it).

#include "StatusNotifierWatcher.h"

#include "window/ToneAlbum.h"
#include "window/WindowSession.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "app/MiniPlayerPanelController.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QSystemTrayIcon>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

namespace {

struct MenuItem {
    int id = 0;
    QString label; // "---" for a separator
    bool enabled = true;
};

void readLayout(const QDBusArgument &arg, QList<MenuItem> &out, bool isRoot)
{
    arg.beginStructure();
    int id = 0;
    QVariantMap props;
    arg >> id >> props;
    if (!isRoot) {
        MenuItem item;
        item.id = id;
        item.label = props.value(QStringLiteral("type")).toString() == QLatin1String("separator")
            ? QStringLiteral("---")
            : props.value(QStringLiteral("label")).toString();
        item.enabled = props.value(QStringLiteral("enabled"), true).toBool();
        out.append(item);
    }
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        readLayout(child.variant().value<QDBusArgument>(), out, false);
    }
    arg.endArray();
    arg.endStructure();
}

// A call to the tray item, answered while the event loop runs (the item lives on this thread).
QDBusMessage callItem(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &args = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message, 5000);
    waitUntil([&] { return call.isFinished(); }, 6000);
    return call.reply();
}

} // namespace

class TrayTest : public QObject, WindowSession
{
    Q_OBJECT

    WatcherThread watcherThread;
    QString item;

    // The delegate's tray icon, once its item has registered with the watcher.
    bool installTray()
    {
        const qsizetype before = watcherThread.watcher().registeredItems().size();
        delegate->installTray();
        if (!delegate->trayAvailable()
            || !waitUntil([&] { return watcherThread.watcher().registeredItems().size() > before; }))
            return false;
        item = watcherThread.watcher().registeredItems().last();
        return true;
    }

    QString menuPath()
    {
        const QDBusMessage reply = callItem(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("Get"),
                                            {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return QString();
        return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }
    QList<MenuItem> menu()
    {
        const QString path = menuPath();
        callItem(item, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("AboutToShow"), {0});
        const QDBusMessage reply = callItem(item, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"),
                                            {0, -1, QStringList()});
        QList<MenuItem> out;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            readLayout(reply.arguments().at(1).value<QDBusArgument>(), out, true);
        return out;
    }
    // The labels as a host shows them ("_x" marks an access key, "__" is an underscore).
    QStringList labels()
    {
        QStringList out;
        for (const MenuItem &m : menu())
            out.append(shown(m.label));
        return out;
    }
    static QString shown(const QString &label)
    {
        QString out;
        for (qsizetype i = 0; i < label.size(); ++i) {
            if (label[i] == QLatin1Char('_') && i + 1 < label.size())
                ++i;
            out.append(label[i]);
        }
        return out;
    }
    bool click(const QString &label)
    {
        for (const MenuItem &m : menu()) {
            if (shown(m.label) == label) {
                const QDBusMessage reply = callItem(item, menuPath(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                                                    {m.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
                return reply.type() == QDBusMessage::ReplyMessage;
            }
        }
        return false;
    }
    bool activate()
    {
        return callItem(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        QStringLiteral("Activate"), {0, 0})
                   .type()
            == QDBusMessage::ReplyMessage;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The watcher must be there before the application first asks whether a tray exists.
        QVERIFY(watcherThread.start());
    }

    void init()
    {
        f = std::make_unique<Fixture>();
        album += addToneAlbum(*f, {QStringLiteral("Simon & Garfunkel"), QStringLiteral("Bookends"), QStringLiteral("Track %1"), 2,
                                    QStringLiteral("tray"), 440, 40});
        f->saveAlice(true);
        startShell();
        startDelegate(false);
    }
    void cleanup() { closeSession(); }

    void trayItemAndItsMenu()
    {
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(installTray());
        QVERIFY(w.load());
        QVERIFY(w.waitFor(QStringLiteral("navigationPage")));

        // Nothing queued yet.
        QTRY_COMPARE(labels(), (QStringList{QStringLiteral("Now Playing"), QStringLiteral("---"), QStringLiteral("Play"),
                                            QStringLiteral("Next Track"), QStringLiteral("Previous Track"), QStringLiteral("---"),
                                            QStringLiteral("Mini Player"), QStringLiteral("---"), QStringLiteral("Quit Lirra")}));
        QVERIFY(!menu().first().enabled);

        // Playing: the track, its credit line (an "&" stays an "&"), Pause.
        engine->play(album, 0, false);
        QTRY_VERIFY(engine->isPlaying());
        QTRY_COMPARE(labels().mid(0, 4), (QStringList{QStringLiteral("Now Playing"), QStringLiteral("  Track 1"),
                                                      QStringLiteral("  Simon & Garfunkel \u2013 Bookends"), QStringLiteral("---")}));
        QVERIFY(labels().contains(QStringLiteral("Pause")));

        // The items act on the engine.
        QVERIFY(click(QStringLiteral("Next Track")));
        QTRY_COMPARE(engine->playlist()->index(), qint64(1));
        QTRY_VERIFY(labels().contains(QStringLiteral("  Track 2")));
        QVERIFY(click(QStringLiteral("Previous Track")));
        QTRY_COMPARE(engine->playlist()->index(), qint64(0));
        QTRY_VERIFY(engine->isPlaying());
        QVERIFY(click(QStringLiteral("Pause")));
        QTRY_VERIFY(!engine->isPlaying());
        QTRY_VERIFY(labels().contains(QStringLiteral("Play")));
        QVERIFY(click(QStringLiteral("Play")));
        QTRY_VERIFY(engine->isPlaying());
    }

    // With a tray, closing hides the main window and the tray's click brings it back; the
    // menu's Mini Player puts the panel in its place, and a click then leaves the panel up.
    void closeAndReopenThroughTheTray()
    {
        QVERIFY(installTray());
        QVERIFY(w.load());
        QVERIFY(w.waitFor(QStringLiteral("navigationPage")));
        engine->play(album, 0, false);
        QTRY_VERIFY(engine->isPlaying());

        w.window->close();
        QTRY_VERIFY(!w.window->isVisible());
        QVERIFY(engine->isPlaying());
        QVERIFY(activate());
        QTRY_VERIFY(w.window->isVisible());

        QVERIFY(click(QStringLiteral("Mini Player")));
        MiniPlayerPanelController *panels = MiniPlayerPanelController::shared();
        QTRY_VERIFY(panels->panelVisible());
        QTRY_VERIFY(!w.window->isVisible());
        QVERIFY(activate());
        lirra::test::spin(200);
        QVERIFY(panels->panelVisible());
        QVERIFY(!w.window->isVisible());
        QVERIFY(click(QStringLiteral("Mini Player")));
        QTRY_VERIFY(!panels->panelVisible());
        QTRY_VERIFY(w.window->isVisible());
        QVERIFY(engine->isPlaying());
    }

    // With the tray there, closing hides the main window with the settings window and the
    // shortcut help; the tray's click brings all three back.
    void companionsGoWithTheMainWindow()
    {
        QVERIFY(installTray());
        QVERIFY(w.load());
        QVERIFY(w.waitFor(QStringLiteral("navigationPage")));
        Q_EMIT shell->showSettingsRequested();
        delegate->showKeyboardShortcuts();
        QWindow *settings = nullptr;
        QTRY_VERIFY((settings = [] {
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->objectName() == QLatin1String("SettingsWindow") && window->isVisible())
                    return window;
            return static_cast<QWindow *>(nullptr);
        }()));
        QWindow *help = delegate->shortcutsPanel();
        QTRY_VERIFY(help && help->isVisible());

        w.window->close();
        QTRY_VERIFY(!w.window->isVisible());
        QTRY_VERIFY(!settings->isVisible());
        QVERIFY(!help->isVisible());
        QVERIFY(activate());
        QTRY_VERIFY(w.window->isVisible());
        QTRY_VERIFY(settings->isVisible());
        QTRY_VERIFY(help->isVisible());
    }
};

LIRRA_TEST_CLASS(TrayTest)
#include "tst_tray.moc"
