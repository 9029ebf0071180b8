#include "api/CustomHeaders.h"
#include "platform/icons/Fonts.h"
#include "platform/imagecache/ImageLoader.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lirra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lirra Player"));
    QGuiApplication::setOrganizationName(QStringLiteral("lirra"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LIRRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lirra"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    lirra::installFonts();

    // Every QML image request carries its server's custom headers and goes through the disk
    // cache. The factory must outlive the engine.
    lirra::ImageNetworkAccessManagerFactory imageLoader({}, &lirra::CustomHeaders::headersFor);
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageLoader);
    // The module's qmldir is at qrc:/Lirra/qmldir, so "import Lirra" needs the resource root.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
    return app.exec();
}
