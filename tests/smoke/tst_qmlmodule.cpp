#include "common/TestMain.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

class QmlModuleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowLoads()
    {
        QQmlApplicationEngine engine;
        // The module's qmldir is at qrc:/Lirra/qmldir: Main.qml uses pages from other folders.
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Lirra/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
        QVERIFY(window->minimumWidth() >= 1000);
    }
};

LIRRA_TEST_CLASS(QmlModuleTest)
#include "tst_qmlmodule.moc"
