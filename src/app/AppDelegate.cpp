#include "AppDelegate.h"

#include "AppShell.h"
#include "MiniPlayerPanelController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>

#include <utility>

Q_LOGGING_CATEGORY(lcAppDelegate, "com.orvane-works.lirra-player.AppDelegate")

namespace lirra {

namespace {
QPointer<AppDelegate> g_delegate;
}

AppDelegate::AppDelegate(AppShell *shell, QObject *parent) : QObject(parent), m_shell(shell)
{
    connect(&m_menuModel, &TrayMenuModel::changed, this, &AppDelegate::rebuildTrayMenu);
    if (m_shell) {
        connect(m_shell, &AppShell::userContextChanged, this, &AppDelegate::followSession);
        connect(m_shell, &AppShell::showMainWindowRequested, this, &AppDelegate::reopen);
        followSession();
    }
}

AppDelegate::~AppDelegate()
{
    delete m_trayMenu;
}

void AppDelegate::setInstance(AppDelegate *delegate)
{
    g_delegate = delegate;
}

AppDelegate *AppDelegate::instance()
{
    return g_delegate;
}

AppDelegate *AppDelegate::create(QQmlEngine *, QJSEngine *)
{
    if (!g_delegate)
        g_delegate = new AppDelegate(AppShell::instance(), qApp);
    QJSEngine::setObjectOwnership(g_delegate, QJSEngine::CppOwnership);
    return g_delegate;
}

QIcon AppDelegate::applicationIcon()
{
    return QIcon::fromTheme(QStringLiteral("lirra"), QIcon(QStringLiteral(":/Lirra/app/icons/lirra.svg")));
}

void AppDelegate::followSession()
{
    UserContext *session = m_shell ? m_shell->userContext() : nullptr;
    // After a sign-out the engine keeps its queue; the menu keeps showing it.
    if (session)
        m_menuModel.setEngine(session->enginePointer());
}

void AppDelegate::installTray()
{
    if (m_tray || !qobject_cast<QApplication *>(QCoreApplication::instance())
        || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayMenu = new QMenu();
    m_tray = new QSystemTrayIcon(applicationIcon(), this);
    m_tray->setToolTip(tr("Lirra Player"));
    rebuildTrayMenu();
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            reopen();
    });
    m_tray->show();
    Q_EMIT trayAvailableChanged();
}

void AppDelegate::rebuildTrayMenu()
{
    if (!m_trayMenu)
        return;
    m_trayMenu->clear();
    for (const TrayMenuModel::Entry &entry : m_menuModel.entries()) {
        switch (entry.kind) {
        case TrayMenuModel::Entry::Kind::separator:
            m_trayMenu->addSeparator();
            break;
        case TrayMenuModel::Entry::Kind::text:
            m_trayMenu->addAction(entry.title)->setEnabled(false);
            break;
        case TrayMenuModel::Entry::Kind::action: {
            const QString action = entry.action;
            QAction *item = m_trayMenu->addAction(entry.title);
            item->setObjectName(action);
            // Queued: the menu is rebuilt by what the action changes.
            connect(item, &QAction::triggered, this, [this, action] { runMenuAction(action); }, Qt::QueuedConnection);
            break;
        }
        }
    }
}

void AppDelegate::runMenuAction(const QString &action)
{
    if (action == QLatin1String("miniPlayer"))
        handleToggleMiniPlayer();
    else if (action == QLatin1String("quit") && m_shell)
        m_shell->quit();
    else if (action == QLatin1String("quit"))
        QCoreApplication::quit();
    else
        m_menuModel.trigger(action);
}

void AppDelegate::handleToggleMiniPlayer()
{
    MiniPlayerPanelController::shared()->toggle();
}

void AppDelegate::mainWindowClosing(QQuickWindow *window)
{
    if (!window)
        return;
    hideCompanions(window);
    const bool panelVisible = MiniPlayerPanelController::shared()->panelVisible();
    switch (WindowPolicy::closeAction(panelVisible, trayAvailable())) {
    case WindowPolicy::CloseAction::hideMainWindow:
        window->hide();
        break;
    case WindowPolicy::CloseAction::minimizeMainWindow:
        window->showMinimized();
        break;
    }
}

void AppDelegate::hideCompanions(QQuickWindow *main)
{
    if (m_watchedMain != main) {
        if (m_watchedMain)
            disconnect(m_watchedMain, &QWindow::visibilityChanged, this, &AppDelegate::mainWindowVisibilityChanged);
        m_watchedMain = main;
        connect(main, &QWindow::visibilityChanged, this, &AppDelegate::mainWindowVisibilityChanged);
    }
    QList<QWindow *> companions{m_shortcutsPanel.data()};
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("SettingsWindow"))
            companions.append(window);
    }
    for (QWindow *window : std::as_const(companions)) {
        if (window && window->isVisible()) {
            m_hiddenWithMain.append(window);
            window->hide();
        }
    }
}

void AppDelegate::mainWindowVisibilityChanged(QWindow::Visibility visibility)
{
    if (visibility == QWindow::Hidden || visibility == QWindow::Minimized || m_hiddenWithMain.isEmpty())
        return;
    const QList<QPointer<QWindow>> windows = std::exchange(m_hiddenWithMain, {});
    for (const QPointer<QWindow> &window : windows) {
        if (window)
            window->show();
    }
}

void AppDelegate::reopen()
{
    MiniPlayerPanelController *panel = MiniPlayerPanelController::shared();
    switch (WindowPolicy::reopenAction(panel->panelVisible())) {
    case WindowPolicy::ReopenAction::raisePanel:
        MiniPlayerPanelController::bringForward(panel->panel());
        break;
    case WindowPolicy::ReopenAction::returnToMainWindow:
        panel->returnToMainWindow();
        break;
    }
}

QWindow *AppDelegate::shortcutsPanel() const
{
    return m_shortcutsPanel;
}

void AppDelegate::showKeyboardShortcuts()
{
    if (!m_shortcutsPanel) {
        QQuickWindow *main = MiniPlayerPanelController::mainWindow();
        QQmlEngine *engine = main ? qmlEngine(main) : nullptr;
        if (!engine) {
            qCWarning(lcAppDelegate) << "no QML engine for the shortcut help";
            return;
        }
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Lirra/app/KeyboardShortcutsPanel.qml")));
        QObject *object = component.create();
        auto *panel = qobject_cast<QQuickWindow *>(object);
        if (!panel) {
            qCWarning(lcAppDelegate) << "cannot build the shortcut help:" << component.errorString();
            delete object;
            return;
        }
        // Destroyed with the engine that built it (documented safe for objects it parents).
    static_cast<QObject *>(panel)->setParent(engine);
        QJSEngine::setObjectOwnership(panel, QJSEngine::CppOwnership);
        // Centred once; later shows keep where the user left it.
        QScreen *screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            panel->setPosition(area.x() + (area.width() - panel->width()) / 2,
                               area.y() + (area.height() - panel->height()) / 2);
        }
        m_shortcutsPanel = panel;
    }
    MiniPlayerPanelController::bringForward(m_shortcutsPanel);
}

} // namespace lirra
