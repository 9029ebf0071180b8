#pragma once

// The application's behaviour around its windows (singleton `AppDelegate`): the main window
// is never closed (WindowPolicy says what closing does), a reopen (tray click, a second launch,
// the desktop's raise request) brings it back, the tray icon carries the menu that stands for
// the dock menu (TrayMenuModel) and the keyboard-shortcut help window is made once and reused.
// The transport actions go to the session's engine directly.

#include "TrayMenuModel.h"
#include "WindowPolicy.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QMenu;
class QSystemTrayIcon;
class QWindow;

namespace lirra {

class AppShell;

class AppDelegate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)

public:
    // `shell` (may be null) gives the session's engine and the reopen requests.
    explicit AppDelegate(AppShell *shell, QObject *parent = nullptr);
    ~AppDelegate() override;

    static void setInstance(AppDelegate *delegate);
    static AppDelegate *instance();
    static AppDelegate *create(QQmlEngine *, QJSEngine *);

    // The application icon: the theme's "lirra", else the copy built into the program.
    static QIcon applicationIcon();

    // Shows the tray icon when the desktop has a tray (needs a QApplication).
    void installTray();
    bool trayAvailable() const { return m_tray != nullptr; }
    QSystemTrayIcon *tray() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    TrayMenuModel &menuModel() { return m_menuModel; }

    // The main window asked to close: it never closes; see WindowPolicy. The settings window and
    // the shortcut help go with it and come back when it does.
    Q_INVOKABLE void mainWindowClosing(QQuickWindow *window);
    Q_INVOKABLE void reopen();
    Q_INVOKABLE void showKeyboardShortcuts();
    QWindow *shortcutsPanel() const;

    Q_INVOKABLE void handlePlayPause() { m_menuModel.trigger(QStringLiteral("playPause")); }
    Q_INVOKABLE void handleNextTrack() { m_menuModel.trigger(QStringLiteral("next")); }
    Q_INVOKABLE void handlePreviousTrack() { m_menuModel.trigger(QStringLiteral("previous")); }
    Q_INVOKABLE void handleToggleMiniPlayer();

Q_SIGNALS:
    void trayAvailableChanged();

private:
    void rebuildTrayMenu();
    void runMenuAction(const QString &action);
    void followSession();
    void hideCompanions(QQuickWindow *main);
    void mainWindowVisibilityChanged(QWindow::Visibility visibility);

    QPointer<AppShell> m_shell;
    TrayMenuModel m_menuModel;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QPointer<QQuickWindow> m_shortcutsPanel;
    // The windows hidden with the main window, shown again when it comes back.
    QList<QPointer<QWindow>> m_hiddenWithMain;
    QPointer<QQuickWindow> m_watchedMain;
};

} // namespace lirra
