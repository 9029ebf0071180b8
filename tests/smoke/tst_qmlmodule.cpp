#include "common/TestMain.h"

#include <QQmlApplicationEngine>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTest>

#include <memory>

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

    // A view model's session object is typed: an object of another kind is refused rather
    // than taken as "no session". The sign-in view models come from the module itself.
    void sessionPropertiesTakeOnlyTheirType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("property");
        QTest::newRow("volume: userContext") << "VolumeControlModel" << QByteArray("userContext");
        QTest::newRow("now-playing bar: engine") << "NowPlayingBarModel" << QByteArray("engine");
        QTest::newRow("settings: appContext") << "SettingsPageViewModel" << QByteArray("appContext");
        QTest::newRow("album grid (inherited): userContext") << "AlbumGridViewModel" << QByteArray("userContext");
        QTest::newRow("sign-in: appContext") << "LoginPageViewModel" << QByteArray("appContext");
    }
    void sessionPropertiesTakeOnlyTheirType()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, property);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import Lirra\n%1 {}\n").arg(type).toUtf8(), QUrl());
        std::unique_ptr<QObject> vm(component.create());
        QVERIFY2(vm, qPrintable(component.errorString()));
        const QMetaProperty meta = vm->metaObject()->property(vm->metaObject()->indexOfProperty(property));
        QVERIFY(meta.isWritable());
        QObject stranger;
        QVERIFY(!vm->setProperty(property, QVariant::fromValue(&stranger)));
        // No session, given as the property's own type, is taken.
        QVERIFY(vm->setProperty(property, QVariant(meta.metaType(), nullptr)));
    }
};

LIRRA_TEST_CLASS(QmlModuleTest)
#include "tst_qmlmodule.moc"
