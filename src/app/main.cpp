#include "AppDelegate.h"
#include "AppShell.h"
#include "DevicePickerProbe.h"
#include "MiniPlayerPanelController.h"
#include "InstanceGuard.h"
#include "StartupTrace.h"
#include "StartupWarmUp.h"

#include "api/CustomHeaders.h"
#include "platform/icons/Fonts.h"
#include "playback/PlaybackEngine.h"
#include "platform/imagecache/ImageLoader.h"
#include "session/AppContext.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSysInfo>

#include <memory>

Q_IMPORT_QML_PLUGIN(LirraPlugin)


int main(int argc, char *argv[])
{
    lirra::StartupTrace::mark("main");
    // Libraries, fonts and the graphics driver load on workers while the window and the saved
    // login come up.
    lirra::StartupWarmUp::start();
    QApplication app(argc, argv);
    // The workers use the application's X display and GStreamer: whichever way main returns,
    // they end before the application object closes that display.
    const auto workersEnded = qScopeGuard([] { lirra::StartupWarmUp::wait(); });
    lirra::StartupTrace::mark("application");
    lirra::StartupWarmUp::applicationCreated();
    lirra::AppShell::setApplicationNames();
    // Closing the window hides it while the tray icon stays; quitting is explicit.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // A second launch in this desktop session only asks the running player to show its window.
    lirra::InstanceGuard instance(lirra::InstanceGuard::socketNameForThisSession());
    if (instance.handOver())
        return 0;
    instance.listen();

    // Every QML image request carries its server's custom headers and goes through the disk
    // cache. The factory must outlive the engine.
    lirra::ImageNetworkAccessManagerFactory imageLoader({}, &lirra::CustomHeaders::headersFor);
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->setNetworkAccessManagerFactory(&imageLoader);
    // The module's qmldir is at qrc:/Lirra/qmldir, so "import Lirra" needs the resource root.
    engine->addImportPath(QStringLiteral("qrc:/"));
    lirra::MiniPlayerPanelController::shared()->setQmlEngine(engine.get());
    // The window's modules are imported on the QML loader thread while the session's parts, the
    // fonts and the tray are set up here.
    auto imports = std::make_unique<QQmlComponent>(engine.get(), QUrl(QStringLiteral("qrc:/Lirra/app/StartupImports.qml")),
                                                   QQmlComponent::Asynchronous);
    lirra::StartupTrace::mark("engine");

    // The session and its pages come up while the audio libraries load; a play asked for
    // meanwhile waits for them.
    lirra::PlaybackEngine::setAudioLibraries(&lirra::StartupWarmUp::audioReady, &lirra::StartupWarmUp::whenAudioReady);
    lirra::AppContext context(QSysInfo::machineHostName());
    lirra::AppShell::Options shellOptions;
    shellOptions.systemNowPlaying = true;
    lirra::AppShell shell(&context, shellOptions);
    lirra::AppShell::setInstance(&shell);
    lirra::DevicePickerProbe::installIfAsked(&shell);
    // The saved login is restored while the window loads: the keyring and the server are asked
    // on a thread of their own, and the start-up page only shows the wait.
    shell.restoreSession();
    lirra::StartupTrace::mark("restore-started");

    lirra::StartupWarmUp::waitForFonts();
    lirra::installFonts();
    lirra::StartupTrace::mark("fonts");

    QObject::connect(&instance, &lirra::InstanceGuard::raiseRequested, &shell, &lirra::AppShell::raiseRequested);
    lirra::AppDelegate delegate(&shell);
    lirra::AppDelegate::setInstance(&delegate);
    delegate.installTray();
    lirra::StartupTrace::mark("tray");
    lirra::MiniPlayerPanelController::shared()->setStorage(&context.localStorage());

    int status = 0;
    {
        // The window's file compiles while the graphics driver sets up the display; the window is
        // made once both are done.
        QQmlComponent mainWindow(engine.get(), QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
        lirra::StartupTrace::mark("window-compiled");
        // While the window is made and the saved login checked, the signed-in root's types load on
        // the QML loader thread (after the window's own, which would otherwise wait behind them),
        // so the signed-in page is only built, not loaded, when the session comes. What that page
        // does not show at first belongs in files it loads on first use (Loader, the page table),
        // outside this import tree.
        std::unique_ptr<QQmlComponent> signedInRoot;
        if (context.stageCase() == lirra::AppContext::Stage::pending)
            signedInRoot = std::make_unique<QQmlComponent>(engine.get(), QUrl(QStringLiteral("qrc:/Lirra/app/MainPageWrapper.qml")),
                                                           QQmlComponent::Asynchronous);
        lirra::StartupWarmUp::waitForDisplay();
        std::unique_ptr<QObject> root(mainWindow.isReady() ? mainWindow.create() : nullptr);
        lirra::StartupWarmUp::windowCreated();
        if (!root) {
            for (const QQmlError &error : mainWindow.errors())
                qCritical("%s", qUtf8Printable(error.toString()));
            return 1;
        }
        lirra::StartupTrace::mark("window-loaded");
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        lirra::StartupTrace::watch(window);
        // The window icon (a theme lookup and an SVG drawn at every size) is not in the first
        // frame: it is set once that frame is on screen.
        auto setIcon = [] { QGuiApplication::setWindowIcon(lirra::AppDelegate::applicationIcon()); };
        if (window) {
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(window, &QQuickWindow::frameSwapped, &app, [once, setIcon] {
                QObject::disconnect(*once);
                setIcon();
            }, Qt::QueuedConnection);
        } else {
            setIcon();
        }
        status = app.exec();
        root.reset();
    }
    imports.reset();
    engine.reset();
    lirra::MiniPlayerPanelController::shared()->setStorage(nullptr);
    lirra::AppDelegate::setInstance(nullptr);
    lirra::AppShell::setInstance(nullptr);
    return status;
}
