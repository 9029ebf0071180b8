// The desktop's entry points as `cmake --install` puts them: the program, its desktop entry
// (the name MPRIS gives as DesktopEntry), the icon in the hicolor theme and the AppStream
// metainfo, each passing the desktop's own validators.

#include "common/TestMain.h"

#include "app/AppDelegate.h"

#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class DesktopEntryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    static QString run(const QString &program, const QStringList &args, int *exitCode)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(60000)) {
            *exitCode = -1;
            return QStringLiteral("did not finish");
        }
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        int code = 0;
        const QString out = run(QStringLiteral("cmake"),
                                {QStringLiteral("--install"), QStringLiteral(LIRRA_BINARY_DIR), QStringLiteral("--prefix"), prefix.path()},
                                &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    void installed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << QStringLiteral("bin/lirra");
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/lirra.desktop");
        QTest::newRow("icon") << QStringLiteral("share/icons/hicolor/scalable/apps/lirra.svg");
        QTest::newRow("metainfo") << QStringLiteral("share/metainfo/com.orvane_works.lirra_player.metainfo.xml");
    }
    void installed()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(prefix.filePath(path)), qPrintable(path));
    }

    void validatorsPass()
    {
        int code = 0;
        QString out = run(QStringLiteral("desktop-file-validate"), {prefix.filePath(QStringLiteral("share/applications/lirra.desktop"))}, &code);
        QVERIFY2(code == 0 && out.trimmed().isEmpty(), qPrintable(out));
        out = run(QStringLiteral("appstreamcli"),
                  {QStringLiteral("validate"), QStringLiteral("--no-net"),
                   prefix.filePath(QStringLiteral("share/metainfo/com.orvane_works.lirra_player.metainfo.xml"))},
                  &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    // The entry starts the installed program by name and names the icon the windows, the tray
    // and the notifications use; the metainfo launches that entry.
    void entryPointsMeet()
    {
        QSettings entry(prefix.filePath(QStringLiteral("share/applications/lirra.desktop")), QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("lirra"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("lirra"));
        QFile meta(prefix.filePath(QStringLiteral("share/metainfo/com.orvane_works.lirra_player.metainfo.xml")));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        QVERIFY(meta.readAll().contains("<launchable type=\"desktop-id\">lirra.desktop</launchable>"));

        // The installed theme icon is the one the program asks for (the theme's own index comes
        // from the system's hicolor folder, as on a desktop).
        const QStringList oldPaths = QIcon::themeSearchPaths();
        const QString oldTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({prefix.filePath(QStringLiteral("share/icons")), QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        const QIcon icon = lirra::AppDelegate::applicationIcon();
        QCOMPARE(icon.name(), QStringLiteral("lirra"));
        QVERIFY(!icon.pixmap(48, 48).isNull());
        QIcon::setThemeSearchPaths(oldPaths);
        QIcon::setThemeName(oldTheme);
        // Outside any theme the copy built into the program stands in.
        QVERIFY(!lirra::AppDelegate::applicationIcon().pixmap(48, 48).isNull());
    }
};

LIRRA_TEST_CLASS(DesktopEntryTest)
#include "tst_desktopentry.moc"
