#include "common/TestMain.h"
#include "common/TestImages.h"
#include "QmlScene.h"

#include "platform/icons/SymbolTable.h"
#include "platform/imagecache/ImageLoader.h"
#include "StandinServer.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <QQmlExtensionPlugin>
#include <QQuickItemGrabResult>
#include <QRegularExpression>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

namespace {
QString glyph(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}
} // namespace

class QmlComponentsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textFieldShowsPlaceholderUntilTyped_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("without icon") << QString();
        QTest::newRow("with icon") << QStringLiteral("person.fill");
    }
    void textFieldShowsPlaceholderUntilTyped()
    {
        QFETCH(QString, icon);
        QmlScene scene;
        QVERIFY2(scene.load("ModernTextField { objectName: 'field'; width: 300; placeholder: 'music.example.com'; iconName: '"
                            + icon.toUtf8() + "'; property int accepts: 0; onAccepted: accepts++ }"),
                 qPrintable(scene.error));
        auto *field = scene.find("field");
        auto *placeholder = scene.find("placeholder");
        auto *input = scene.find("input");
        auto *leading = scene.find("leadingIcon");
        QVERIFY(field && placeholder && input && leading);
        QCOMPARE(placeholder->property("text").toString(), QStringLiteral("music.example.com"));
        QVERIFY(placeholder->isVisible());
        QCOMPARE(leading->isVisible(), !icon.isEmpty());
        // Without an icon the input starts at the row's edge (its own 10-point padding aside).
        if (icon.isEmpty())
            QCOMPARE(input->mapToItem(field, QPointF(0, 0)).x(), 0.0);
        else
            QVERIFY(input->mapToItem(field, QPointF(0, 0)).x() > 8);

        field->forceActiveFocus();
        QVERIFY(input->hasActiveFocus());
        for (const QChar c : QStringLiteral("demo.local"))
            QTest::keyClick(&scene.window, c.toLatin1());
        QCOMPARE(field->property("text").toString(), QStringLiteral("demo.local"));
        QVERIFY(!placeholder->isVisible());
        QTest::keyClick(&scene.window, Qt::Key_Return);
        QCOMPARE(field->property("accepts").toInt(), 1);
        // 14-point text with 10 points around it.
        QCOMPARE(input->property("topPadding").toReal(), 10.0);
        QCOMPARE(input->property("font").value<QFont>().pixelSize(), 14);
    }

    void secureFieldTogglesWithoutLosingText()
    {
        QmlScene scene;
        QVERIFY2(scene.load("ModernSecureField { objectName: 'field'; width: 300; placeholder: 'Password'; text: 'hunter2' }"),
                 qPrintable(scene.error));
        auto *field = scene.find("field");
        auto *input = scene.find("input");
        auto *toggle = scene.find("passwordToggle");
        QVERIFY(field && input && toggle);
        const auto symbolOf = [&] { return toggle->property("contentItem").value<QQuickItem *>()->property("name").toString(); };
        QCOMPARE(field->property("showPassword").toBool(), false);
        QCOMPARE(input->property("echoMode").toInt(), 2 /* TextInput.Password */);
        QCOMPARE(symbolOf(), QStringLiteral("eye.slash.fill"));
        QCOMPARE(toggle->property("toolTipText").toString(), QStringLiteral("Show password"));

        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.centreOf(toggle));
        QCOMPARE(field->property("showPassword").toBool(), true);
        QCOMPARE(input->property("echoMode").toInt(), 0 /* TextInput.Normal */);
        QCOMPARE(symbolOf(), QStringLiteral("eye.fill"));
        QCOMPARE(toggle->property("toolTipText").toString(), QStringLiteral("Hide password"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("hunter2"));

        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.centreOf(toggle));
        QCOMPARE(field->property("showPassword").toBool(), false);
        QCOMPARE(field->property("text").toString(), QStringLiteral("hunter2"));
    }

    void touchableOpacityFollowsHoverAndPress()
    {
        QmlScene scene;
        QVERIFY2(scene.load("TouchableOpacitySolidButton { objectName: 'button'; x: 50; y: 50; text: 'Play'; iconName: 'play.fill' }"),
                 qPrintable(scene.error));
        auto *button = scene.find("button");
        QVERIFY(button);
        QCOMPARE(button->opacity(), 1.0);
        QTest::mouseMove(&scene.window, scene.centreOf(button));
        QTRY_VERIFY(button->property("isHovering").toBool());
        QTRY_COMPARE(button->opacity(), 0.7);
        // Pressed wins over hovered.
        QTest::mousePress(&scene.window, Qt::LeftButton, {}, scene.centreOf(button));
        QCOMPARE(button->opacity(), 0.2);
        QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, scene.centreOf(button));
        QTRY_COMPARE(button->opacity(), 0.7);
        QTest::mouseMove(&scene.window, QPoint(700, 500));
        QTRY_VERIFY(!button->property("isHovering").toBool());
        QTRY_COMPARE(button->opacity(), 1.0);
        QCOMPARE(button->property("backgroundOpacity").toReal(), 0.1);
    }

    void hoverEffectsScaleAndTint()
    {
        QmlScene scene;
        QVERIFY2(scene.load("Rectangle { objectName: 'plain'; x: 20; y: 20; width: 40; height: 40; DefaultButtonEffect {} }\n"
                            "SymbolImage { id: s; objectName: 'tinted'; x: 200; y: 20; width: 40; height: 40; name: 'gearshape';"
                            " SecondaryButtonEffect { colorTarget: s } }\n"
                            "Rectangle { objectName: 'dimmed'; x: 400; y: 20; width: 40; height: 40; TouchableOpacityModifier {} }"),
                 qPrintable(scene.error));
        auto *plain = scene.find("plain");
        auto *tinted = scene.find("tinted");
        auto *dimmed = scene.find("dimmed");
        QVERIFY(plain && tinted && dimmed);
        const QColor secondary = QColor::fromRgbF(1, 1, 1, 0.55f);
        const QColor primary = QColor::fromRgbF(1, 1, 1, 0.85f);
        const auto near = [](const QColor &a, const QColor &b) { return qAbs(a.alphaF() - b.alphaF()) < 0.01f; };
        QTRY_VERIFY(near(tinted->property("color").value<QColor>(), secondary));

        QTest::mouseMove(&scene.window, scene.centreOf(plain));
        QTRY_COMPARE(plain->scale(), 1.1);
        QTest::mouseMove(&scene.window, scene.centreOf(tinted));
        QTRY_COMPARE(plain->scale(), 1.0);
        QTRY_COMPARE(tinted->scale(), 1.1);
        QTRY_VERIFY(near(tinted->property("color").value<QColor>(), primary));
        QTest::mouseMove(&scene.window, scene.centreOf(dimmed));
        QTRY_COMPARE(tinted->scale(), 1.0);
        QTRY_VERIFY(near(tinted->property("color").value<QColor>(), secondary));
        QTRY_COMPARE(dimmed->opacity(), 0.7);
        QTest::mouseMove(&scene.window, QPoint(700, 500));
        QTRY_COMPARE(dimmed->opacity(), 1.0);
    }

    void infoButtonOpensAndClosesItsPopover()
    {
        QmlScene scene;
        QVERIFY2(scene.load("InfoButton { objectName: 'info'; x: 100; y: 40; text: 'Short.' }\n"
                            "InfoButton { objectName: 'long'; x: 100; y: 300; text: '" + QByteArray("Long text. ").repeated(40) + "' }"),
                 qPrintable(scene.error));
        auto *info = scene.find("info");
        QVERIFY(info);
        auto *popover = info->findChild<QObject *>("popover");
        QVERIFY(popover);
        QCOMPARE(info->property("popoverPresented").toBool(), false);
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.centreOf(info));
        QVERIFY(info->property("popoverPresented").toBool());
        QTRY_VERIFY(popover->property("opened").toBool());
        const qreal padding = popover->property("leftPadding").toReal() + popover->property("rightPadding").toReal();
        QCOMPARE(popover->property("width").toReal(), 300 + padding);
        const qreal shortHeight = popover->property("height").toReal();
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.centreOf(info));
        QVERIFY(!info->property("popoverPresented").toBool());
        QTRY_VERIFY(!popover->property("visible").toBool());

        // Escape closes it and clears the flag; a long text grows the height, not the width.
        auto *longInfo = scene.find("long");
        auto *longPopover = longInfo->findChild<QObject *>("popover");
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, scene.centreOf(longInfo));
        QTRY_VERIFY(longPopover->property("opened").toBool());
        QCOMPARE(longPopover->property("width").toReal(), 300 + padding);
        QVERIFY2(longPopover->property("height").toReal() > 3 * shortHeight,
                 qPrintable(QStringLiteral("%1 vs %2").arg(longPopover->property("height").toReal()).arg(shortHeight)));
        QTest::keyClick(&scene.window, Qt::Key_Escape);
        QTRY_VERIFY(!longInfo->property("popoverPresented").toBool());
    }

    void markAndPlaceholderGeometry()
    {
        QmlScene scene;
        QVERIFY2(scene.load("LirraMark { objectName: 'mark'; height: 56 }\n"
                            "ImagePlaceholder { objectName: 'wide'; y: 100; width: 200; height: 100 }\n"
                            "ImagePlaceholder { objectName: 'empty'; y: 300; width: 0; height: 0 }\n"
                            "SettingsRowPadding { objectName: 'row'; y: 400; contentItem: Item { implicitWidth: 50; implicitHeight: 20 } }\n"
                            "FieldBackground { objectName: 'panel'; y: 450; width: 200; height: 36 }"),
                 qPrintable(scene.error));
        auto *mark = scene.find("mark");
        QVERIFY(mark);
        QVERIFY(qAbs(mark->width() - 117.04) < 1e-6);
        QVERIFY(qAbs(mark->property("barWidth").toReal() - 6.16) < 1e-6);
        QVERIFY(qAbs(mark->property("barSpacing").toReal() - 4.928) < 1e-6);
        QCOMPARE(scene.find("wide")->property("symbolSize").toReal(), 30.0);
        QCOMPARE(scene.find("empty")->property("symbolSize").toReal(), 0.0);
        auto *emptySymbol = scene.find("empty")->childItems().value(0);
        QVERIFY(emptySymbol && !emptySymbol->isVisible());
        QCOMPARE(scene.find("row")->implicitWidth(), 62.0);
        QCOMPARE(scene.find("row")->implicitHeight(), 32.0);
        auto *panel = scene.find("panel");
        QCOMPARE(panel->property("radius").toReal(), 10.0);
        QCOMPARE(panel->property("color").value<QColor>().alphaF(), QColor::fromRgbF(1, 1, 1, 0.08f).alphaF());
        QCOMPARE(panel->size(), QSizeF(200, 36));
        // A 1-point edge drawn inside the panel, brighter than the fill.
        QObject *border = panel->property("border").value<QObject *>();
        QVERIFY(border);
        QCOMPARE(border->property("width").toReal(), 1.0);
        QVERIFY(border->property("color").value<QColor>().alphaF() > panel->property("color").value<QColor>().alphaF());
    }

    void symbolImageDrawsTheTableGlyph()
    {
        QmlScene scene;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown symbol name \"not.a.symbol\"")));
        QVERIFY2(scene.load("SymbolImage { objectName: 'known'; name: 'server.rack' }\n"
                            "SymbolImage { objectName: 'unknown'; name: 'not.a.symbol' }"),
                 qPrintable(scene.error));
        auto *known = scene.find("known");
        auto *unknown = scene.find("unknown");
        QCOMPARE(known->property("text").toString(), glyph(0xe875));
        QVERIFY(known->property("known").toBool());
        QCOMPARE(known->property("font").value<QFont>().family(), QStringLiteral("Material Icons"));
        QCOMPARE(unknown->property("text").toString(), glyph(lirra::SymbolTable::fallbackCodePoint));
        QVERIFY(!unknown->property("known").toBool());
        QVERIFY(unknown->isVisible() && unknown->width() > 0);
    }

    // Artwork whose size arrives with layout (several sizes in one pass) asks the server once, at
    // the laid-out size; two pieces of the same artwork and size share that one request.
    void artworkAsksOnceAtItsLaidOutSize()
    {
        using lirra::standin::Response;
        lirra::standin::StandinServer server;
        QVERIFY(server.start() != 0);
        const QByteArray png = lirra::test::pngBytes(QSize(64, 64), Qt::darkCyan);
        const QString path = QStringLiteral("/Items/album1/Images/Primary");
        server.script("GET", path, Response{200, "image/png", png, {}});
        QUrl url = server.url();
        url.setPath(path);
        url.setQuery(QStringLiteral("fillHeight=400&fillWidth=400&quality=96&v=tag"));

        QTemporaryDir cache;
        lirra::ImageNetworkAccessManagerFactory factory(cache.path());
        QmlScene scene;
        scene.engine.setNetworkAccessManagerFactory(&factory);
        QVERIFY2(scene.load("Item { objectName: 'box'; width: 0; height: 0\n"
                            " Artwork { objectName: 'first'; width: parent.width; height: parent.height; pixelSize: 400; source: '"
                            + url.toEncoded() + "' }\n"
                            " Artwork { objectName: 'second'; y: 200; width: parent.width; height: parent.height; pixelSize: 400; source: '"
                            + url.toEncoded() + "' }\n}"),
                 qPrintable(scene.error));
        auto *box = scene.find("box");
        auto *first = scene.find("first");
        auto *second = scene.find("second");
        QVERIFY(box && first && second);
        // Shown, but not laid out yet: nothing is asked.
        QVERIFY(server.requestsTo(path).isEmpty());
        // One layout pass: the width first, then the height, then the final width.
        box->setWidth(100);
        box->setHeight(120);
        box->setWidth(150);
        QTRY_VERIFY_WITH_TIMEOUT(first->property("loaded").toBool() && second->property("loaded").toBool(), 10000);
        QCOMPARE(server.requestsTo(path).size(), 1);
        const qreal dpr = first->property("dpr").toReal();
        auto *image = first->findChild<QQuickItem *>(QStringLiteral("artworkImage"));
        QVERIFY(image);
        QCOMPARE(image->property("sourceSize").toSize(),
                 QSize(qCeil(qMin(400.0, 150 * dpr)), qCeil(qMin(400.0, 120 * dpr))));
        scene.root.reset();
        scene.engine.setNetworkAccessManagerFactory(nullptr);
    }

    // Loads every component together; LIRRA_GALLERY_SHOT=<file.png> also saves a picture.
    void galleryLoads()
    {
        QmlScene scene;
        scene.window.resize(1400, 900);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown symbol name \"no.such.symbol\"")));
        QVERIFY2(scene.load("ComponentGallery { objectName: 'gallery'; anchors.fill: parent; popoverOpen: "
                            + QByteArray(qEnvironmentVariableIsSet("LIRRA_GALLERY_POPOVER") ? "true" : "false") + " }"),
                 qPrintable(scene.error));
        QVERIFY(scene.find("gallery"));
        const QString shot = qEnvironmentVariable("LIRRA_GALLERY_SHOT");
        if (!shot.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(scene.window.grabWindow().save(shot));
        }
    }
};

LIRRA_TEST_CLASS(QmlComponentsTest)
#include "tst_qmlcomponents.moc"
