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

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
    return app.exec();
}
