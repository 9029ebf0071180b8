// The floating now-playing bar and the mini player loaded offscreen over a real session, driven
// by object names, clicks and key events.

#include "ViewScene.h"
#include "common/TestMain.h"

#include "nowplaying/BarPlacement.h"
#include "nowplaying/NowPlayingBarModel.h"
#include "session/Router.h"

#include <QQuickItem>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::nowplaying;

class BarViewTest : public QObject
{
    Q_OBJECT

    static QByteArray floatingBar(int contentX, int contentWidth)
    {
        return "FloatingNowPlayingBar { objectName: 'floating'; anchors.fill: parent; userContext: ctx; contentFrame: Qt.rect("
               + QByteArray::number(contentX) + ", 0, " + QByteArray::number(contentWidth) + ", height) }";
    }
    static bool shown(QQuickItem *item)
    {
        return item && item->isVisible() && item->width() > 0;
    }

private Q_SLOTS:
    // The bar over a content column of each width: where it sits and what it holds.
    void widthGates_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("contentX");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("barX");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<bool>("panelButtons");
        QTest::addColumn<bool>("modeButtons");
        QTest::addColumn<bool>("slider");
        QTest::newRow("narrow 620") << 620 << 0 << 620 << 20 << 580 << false << false << false;
        QTest::newRow("700 column: 660 bar") << 700 << 0 << 700 << 20 << 660 << true << false << false;
        QTest::newRow("840 column") << 840 << 0 << 840 << 20 << 800 << true << true << false;
        QTest::newRow("1400 column at 220") << 1620 << 220 << 1400 << 420 << 1000 << true << true << true;
    }
    void widthGates()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, contentX);
        QFETCH(int, contentWidth);
        QFETCH(int, barX);
        QFETCH(int, barWidth);
        QFETCH(bool, panelButtons);
        QFETCH(bool, modeButtons);
        QFETCH(bool, slider);
        ViewScene v;
        QVERIFY(v.start({2, 60}, QSize(windowWidth, 500)));
        QVERIFY2(v.load(floatingBar(contentX, contentWidth)), qPrintable(v.scene.error));
        QVERIFY(!v.find("nowPlayingBar")); // nothing queued: no bar
        QVERIFY(v.session.play(0));
        QTRY_VERIFY(v.find("nowPlayingBar"));
        QQuickItem *bar = v.find("nowPlayingBar");
        QTRY_COMPARE(int(bar->mapToScene(QPointF(0, 0)).x()), barX);
        QCOMPARE(int(bar->width()), barWidth);
        QCOMPARE(int(bar->mapToScene(QPointF(0, bar->height())).y()), 500 - 12);
        QTRY_COMPARE(shown(v.find("lyricsButton")), panelButtons);
        QCOMPARE(shown(v.find("queueButton")), panelButtons);
        QCOMPARE(shown(v.find("shuffleButton")), modeButtons);
        QCOMPARE(shown(v.find("loopButton")), modeButtons);
        QCOMPARE(shown(v.find("volumeSlider")), slider);
        QVERIFY(shown(v.find("muteButton")));
        QVERIFY(shown(v.find("devicePicker")));
        QTRY_COMPARE(v.find("barTitle")->property("text").toString(), QStringLiteral("Tone 1"));
        v.shot(QStringLiteral("bar-%1").arg(barWidth));

        // The full-screen player takes the bar away; closing it brings it back.
        v.session.context->setShowFullscreenPlayer(true);
        QTRY_VERIFY(!v.find("nowPlayingBar"));
        v.session.context->setShowFullscreenPlayer(false);
        QTRY_VERIFY(v.find("nowPlayingBar"));
        v.session.engine->stop();
        QTRY_VERIFY(!v.find("nowPlayingBar"));
    }

    // The title takes the room of its row: a short one shows whole, a long one is cut at the
    // heart; also when the next track brings another title while the bar plays on.
    void titleUsesTheRoom_data()
    {
        const QString longTitle = QStringLiteral("An Extremely Long Title That Cannot Possibly Fit Into The Bar "
                                                 "Beside The Heart Even At Its Widest, Part Two (Remastered)");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("short, then short") << QStringList{QStringLiteral("Glasshouse"), QStringLiteral("Miller Lane")};
        QTest::newRow("capitals, then short") << QStringList{QStringLiteral("NOT ANY LONGER"), QStringLiteral("Glasshouse")};
        QTest::newRow("short, then long") << QStringList{QStringLiteral("Miller Lane"), longTitle};
        QTest::newRow("long, then short") << QStringList{longTitle, QStringLiteral("NOT ANY LONGER")};
    }
    void titleUsesTheRoom()
    {
        QFETCH(QStringList, titles);
        ViewScene v;
        SessionOptions options{2, 60};
        options.names = titles;
        QVERIFY(v.start(options));
        QVERIFY2(v.load(floatingBar(0, 1200)), qPrintable(v.scene.error));
        QVERIFY(v.session.play(0));
        QTRY_VERIFY(v.find("barTitle"));
        for (int i = 0; i < titles.size(); ++i) {
            if (i > 0) {
                v.session.engine->next(false);
                QTRY_COMPARE(v.session.engine->playlist()->index(), i);
            }
            QQuickItem *title = v.find("barTitle");
            QTRY_COMPARE(title->property("text").toString(), titles.at(i));
            QQuickItem *row = title->parentItem();
            QQuickItem *heart = v.find("heartButton");
            const qreal room = row->width() - heart->width() - 2 * 6; // the heart and its two gaps
            const qreal natural = title->implicitWidth();
            QVERIFY(natural > 0);
            if (natural <= room) {
                QTRY_VERIFY2(title->width() >= natural && !title->property("truncated").toBool(),
                             qPrintable(QStringLiteral("%1: %2 of %3 wide in %4").arg(titles.at(i)).arg(title->width()).arg(natural).arg(room)));
            } else {
                QTRY_VERIFY2(title->property("truncated").toBool() && title->width() >= room - 1,
                         qPrintable(QStringLiteral("%1 wide in %2").arg(title->width()).arg(room)));
            }
            // The heart sits right after the title.
            QVERIFY(heart->mapToItem(row, QPointF(0, 0)).x() <= title->mapToItem(row, QPointF(0, 0)).x() + title->width() + 7);
            v.shot(QStringLiteral("bar-title-%1").arg(i));
        }
    }

    // Buttons and links reach the engine and the session.
    void controls()
    {
        ViewScene v;
        QVERIFY(v.start({3, 60}));
        QVERIFY2(v.load(floatingBar(0, 1200)), qPrintable(v.scene.error));
        QVERIFY(v.session.play(0));
        QTRY_VERIFY(v.find("nowPlayingBar"));
        auto *model = v.find("nowPlayingBar")->property("model").value<NowPlayingBarModel *>();
        QVERIFY(model);

        QVERIFY(v.click(v.find("playPauseButton")));
        QTRY_VERIFY(!v.session.engine->isPlaying());
        QTRY_COMPARE(v.find("playPauseButton")->property("symbol").toString(), QStringLiteral("play.fill"));
        QVERIFY(v.click(v.find("nextButton")));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 1);
        QVERIFY(v.click(v.find("previousButton")));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 0);
        QVERIFY(v.session.waitPlaying());

        QVERIFY(v.click(v.find("shuffleButton")));
        QCOMPARE(v.session.engine->shuffleMode(), LocalStorage::ShuffleMode::on);
        QVERIFY(v.click(v.find("loopButton")));
        QVERIFY(v.click(v.find("loopButton")));
        QCOMPARE(v.session.engine->loopMode(), LocalStorage::LoopMode::single);
        QCOMPARE(v.find("loopButton")->property("symbol").toString(), QStringLiteral("repeat.1"));

        // The heart, and the credit line's links.
        QVERIFY(v.click(v.find("heartButton")));
        QCOMPARE(v.find("heartButton")->property("symbol").toString(), QStringLiteral("heart.fill"));
        QTRY_COMPARE(v.session.requestsTo(QStringLiteral("/UserFavoriteItems/") + v.session.currentId()).size(), 1);
        Router router;
        v.session.context->setCurrentRouter(&router);
        QVERIFY(v.click(v.find(QStringLiteral("artistLink:") + v.session.artistB)));
        QTRY_COMPARE(router.depth(), 1);
        QVERIFY(std::holds_alternative<ArtistMetadata>(router.path().last()));
        QVERIFY(v.click(v.find("albumLink")));
        QTRY_COMPARE(router.depth(), 2);
        QVERIFY(std::holds_alternative<AlbumMetadata>(router.path().last()));

        // The "more" menu offers what the track allows; "Go to Album" opens the album.
        QVERIFY(v.click(v.find("moreButton")));
        auto *menu = v.find<QObject>("moreMenu");
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(v.settled(v.find("menu_goToAlbum")));
        v.shot(QStringLiteral("bar-more-menu"));
        QVERIFY(v.click(v.find("menu_goToAlbum")));
        QTRY_COMPARE(router.depth(), 3);
        QVERIFY(!v.find("menu_lyrics") || !v.find("menu_lyrics")->isVisible()); // wide: buttons instead

        // The queue button opens the full-screen player on the queue.
        QVERIFY(v.click(v.find("queueButton")));
        QVERIFY(v.session.context->showFullscreenPlayer());
        QCOMPARE(v.session.context->nowPlayingPanel(), UserContext::NowPlayingPanel::queue);
        v.session.context->setCurrentRouter(nullptr);
    }

    // The shortcuts arrive as key events on the window.
    void shortcuts()
    {
        ViewScene v;
        QVERIFY(v.start({3, 90}));
        QVERIFY2(v.load(floatingBar(0, 1200)), qPrintable(v.scene.error));
        QVERIFY(v.session.play(1));
        QTRY_VERIFY(v.find("nowPlayingBar"));
        v.scene.window.requestActivate();

        v.key(Qt::Key_Space);
        QTRY_VERIFY(!v.session.engine->isPlaying());
        v.key(Qt::Key_Space);
        QTRY_VERIFY(v.session.engine->isPlaying());
        v.key(Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(v.session.engine->playlist()->index(), 2);
        v.key(Qt::Key_Left, Qt::ControlModifier);
        QTRY_COMPARE(v.session.engine->playlist()->index(), 1);
        QVERIFY(v.session.waitPlaying());
        v.key(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(v.session.engine->isSeeking());
        QVERIFY(*v.session.engine->isSeeking() >= 10);
        QTRY_VERIFY(!v.session.engine->isSeeking());
        v.key(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(v.session.engine->isSeeking());
        QTRY_VERIFY(!v.session.engine->isSeeking());
        QVERIFY(v.session.position() < 5);

        // Volume: up and down by a tenth, mute and back.
        v.session.context->changeVolume(0.5f);
        v.key(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(v.session.context->playbackVolume(), 0.6f);
        v.key(Qt::Key_Down, Qt::ControlModifier);
        v.key(Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(qAbs(v.session.context->playbackVolume() - 0.4f) < 1e-6);
        v.key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(v.session.context->playbackVolume(), 0.0f);
        QCOMPARE(v.find("muteButton")->property("symbol").toString(), QStringLiteral("speaker.slash.fill"));
        v.key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(qAbs(v.session.context->playbackVolume() - 0.4f) < 1e-6);
    }

    // A press and drag on the time line shows the dragged time; the release seeks once.
    void seekByDrag()
    {
        ViewScene v;
        QVERIFY(v.start({1, 90}));
        QVERIFY2(v.load(floatingBar(0, 1200)), qPrintable(v.scene.error));
        QVERIFY(v.session.play(0));
        QTRY_VERIFY(v.find("timeSlider"));
        QQuickItem *slider = v.find("timeSlider");
        QTRY_VERIFY(slider->isEnabled());
        const QPoint left = slider->mapToScene(QPointF(0, 4)).toPoint();
        const int w = int(slider->width());
        QTest::mousePress(&v.scene.window, Qt::LeftButton, {}, left + QPoint(w / 4, 0));
        QTest::mouseMove(&v.scene.window, left + QPoint(w * 3 / 4, 0));
        QTRY_COMPARE(v.find("elapsedLabel")->property("text").toString(), QStringLiteral("01:07"));
        QVERIFY(!v.session.engine->isSeeking());
        QTest::mouseRelease(&v.scene.window, Qt::LeftButton, {}, left + QPoint(w * 3 / 4, 0));
        QVERIFY(v.session.engine->isSeeking());
        QVERIFY(qAbs(*v.session.engine->isSeeking() - 67.5) < 0.5);
        QTRY_VERIFY(!v.session.engine->isSeeking());
        QVERIFY(v.session.position() >= 66.5);
    }

    // The slider's tint follows the pointer over the whole control, easing from one colour to
    // the other.
    void volumeTintFollowsTheRow()
    {
        ViewScene v;
        QVERIFY(v.start({1, 60}, QSize(400, 200)));
        QVERIFY2(v.load("property color accent: Theme.accent\nproperty color primary: Theme.primary\n"
                        "VolumeControl { objectName: 'volume'; x: 40; y: 80; userContext: ctx; showsSlider: true }"),
                 qPrintable(v.scene.error));
        const QColor accent = v.scene.root->property("accent").value<QColor>();
        const QColor primary = v.scene.root->property("primary").value<QColor>();
        QVERIFY(accent != primary);
        QQuickItem *fill = v.find("volumeSliderFill");
        QVERIFY(fill);
        const auto tint = [&] { return fill->property("color").value<QColor>().rgba(); };
        QCOMPARE(tint(), primary.rgba());

        // Over the speaker button, not the slider: the tint starts to move, and arrives.
        QTest::mouseMove(&v.scene.window, v.scene.centreOf(v.find("muteButton")));
        QVERIFY(v.find("volume")->property("isHovered").toBool());
        QVERIFY(tint() != accent.rgba()); // an ease, not a jump
        QTRY_COMPARE(tint(), accent.rgba());
        QTest::mouseMove(&v.scene.window, v.scene.centreOf(v.find("volumeSlider")));
        QCOMPARE(tint(), accent.rgba());
        QTest::mouseMove(&v.scene.window, QPoint(390, 190));
        QVERIFY(!v.find("volume")->property("isHovered").toBool());
        QVERIFY(tint() != primary.rgba());
        QTRY_COMPARE(tint(), primary.rgba());
    }

    // The mini player's content: nothing playing, then a track with its times and transport.
    void miniPlayer()
    {
        ViewScene v;
        QVERIFY(v.start({2, 240}, QSize(420, 200)));
        QVERIFY2(v.load("DesktopMiniPlayerView { objectName: 'mini'; x: 30; y: 25; engine: playbackEngine }"), qPrintable(v.scene.error));
        QVERIFY(v.find("nothingPlaying")->isVisible());
        QCOMPARE(v.find("miniElapsed")->property("text").toString(), QStringLiteral("00:00"));
        QCOMPARE(v.find("miniRemaining")->property("text").toString(), QStringLiteral("\u221200:00"));
        QVERIFY(!v.find("miniPlayPause")->isEnabled());
        QVERIFY(!v.find("miniSlider")->isEnabled());
        QVERIFY(v.click(v.find("miniShuffle"))); // modes work without a queue
        QCOMPARE(v.session.engine->shuffleMode(), LocalStorage::ShuffleMode::on);
        v.shot(QStringLiteral("mini-nothing"));

        QVERIFY(v.session.play(0));
        v.session.engine->seek(75);
        QTRY_COMPARE(v.find("miniTitle")->property("text").toString(), QStringLiteral("Tone 1"));
        QCOMPARE(v.find("miniCredit")->property("text").toString(), QStringLiteral("Ada \u2014 Sines"));
        QTRY_COMPARE(v.find("miniElapsed")->property("text").toString(), QStringLiteral("01:15"));
        QTRY_COMPARE(v.find("miniRemaining")->property("text").toString(), QStringLiteral("\u221202:45"));
        QVERIFY(!v.find("nothingPlaying")->isVisible());

        // The pill shows while the pointer is over the track row.
        QCOMPARE(v.find("miniHoverPill")->opacity(), 0.0);
        QTest::mouseMove(&v.scene.window, v.scene.centreOf(v.find("miniTitle")));
        QTRY_COMPARE(v.find("miniHoverPill")->opacity(), 1.0);
        v.shot(QStringLiteral("mini-playing"));
        QTest::mouseMove(&v.scene.window, v.scene.centreOf(v.find("miniPlayPause")));
        QTRY_COMPARE(v.find("miniHoverPill")->opacity(), 0.0);

        QVERIFY(v.click(v.find("miniNext")));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 1);
        QVERIFY(v.click(v.find("miniPrevious")));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 0);
    }
};

LIRRA_TEST_CLASS(BarViewTest)
#include "tst_barview.moc"
