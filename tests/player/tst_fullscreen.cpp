// The full-screen player: its actions without a window, and the page and the now-playing sheet
// loaded offscreen over a real session, driven by object names and key events.

#include "common/TestMain.h"
#include "common/TestImages.h"
#include "nowplaying-views/ViewScene.h"

#include "model/AlbumMetadata.h"
#include "model/ArtistMetadata.h"
#include "nowplaying/NowPlayingBarModel.h"
#include "player/FullscreenPlayerViewModel.h"
#include "player/LyricsViewModel.h"
#include "session/Router.h"
#include "session/StoredSettings.h"

#include <QQuickItem>
#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <QPointer>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::nowplaying;
using Panel = UserContext::NowPlayingPanel;

namespace {

// A 16 x 16 GIF of two frames (red, then blue), a tenth of a second each, looping. Every pixel's
// code follows a clear code, so the codes stay 3 bits wide.
QByteArray twoFrameGif()
{
    QByteArray g("GIF89a");
    const auto le16 = [&](int v) {
        g.append(char(v & 0xff));
        g.append(char((v >> 8) & 0xff));
    };
    le16(16);
    le16(16);
    g.append(char(0x80)); // a global colour table of two entries
    g.append(2, '\0');
    g.append("\xff\x00\x00\x00\x00\xff", 6);
    g.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int colour : {0, 1}) {
        g.append("\x21\xf9\x04\x04", 4);
        le16(10);
        g.append(2, '\0');
        g.append(char(0x2c));
        le16(0);
        le16(0);
        le16(16);
        le16(16);
        g.append('\0');
        g.append(char(2)); // LZW minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < 16 * 16; ++i) {
            put(4); // clear
            put(colour);
        }
        put(5); // end of information
        if (count > 0)
            data.append(char(bits & 0xff));
        g.append(char(data.size()));
        g.append(data);
        g.append('\0');
    }
    g.append(char(0x3b));
    return g;
}

} // namespace

class FullscreenPlayerTest : public QObject
{
    Q_OBJECT

    static bool shown(QQuickItem *item)
    {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }
    static constexpr int imageReady = 1; // Image.Ready
    static constexpr int imageError = 3; // Image.Error
    static constexpr char kPage[] = "FullscreenPlayerPage { anchors.fill: parent; userContext: ctx }";

private Q_SLOTS:
    // Panels toggle through the session; the close action and the links close the player; the
    // links then open the page in the section on screen.
    void actions()
    {
        Session s;
        QVERIFY(s.start({2, 60}));
        QVERIFY(s.play(0));
        FullscreenPlayerViewModel vm;
        vm.setUserContext(s.context.get());
        QCOMPARE(vm.panel(), QStringLiteral("none"));
        QCOMPARE(vm.player()->title(), QStringLiteral("Tone 1"));
        QCOMPARE(vm.player()->artworkSize(), FullscreenPlayerViewModel::ArtworkPixels);

        vm.togglePanel(QStringLiteral("lyrics"));
        QCOMPARE(s.context->nowPlayingPanel(), Panel::lyrics);
        vm.togglePanel(QStringLiteral("queue"));
        QCOMPARE(s.context->nowPlayingPanel(), Panel::queue);
        QCOMPARE(vm.panel(), QStringLiteral("queue"));
        vm.togglePanel(QStringLiteral("queue"));
        QCOMPARE(s.context->nowPlayingPanel(), Panel::none);
        vm.togglePanel(QStringLiteral("nonsense"));
        QCOMPARE(s.context->nowPlayingPanel(), Panel::none);

        s.context->setShowFullscreenPlayer(true);
        vm.close();
        QVERIFY(!s.context->showFullscreenPlayer());

        Router router;
        s.context->setCurrentRouter(&router);
        s.context->setShowFullscreenPlayer(true);
        vm.openArtist(s.artistB);
        QVERIFY(!s.context->showFullscreenPlayer());
        QTRY_COMPARE(router.depth(), 1);
        QVERIFY(std::holds_alternative<ArtistMetadata>(router.path().last()));
        s.context->setShowFullscreenPlayer(true);
        vm.openAlbum();
        QVERIFY(!s.context->showFullscreenPlayer());
        QTRY_COMPARE(router.depth(), 2);
        QVERIFY(std::holds_alternative<AlbumMetadata>(router.path().last()));
        s.context->setCurrentRouter(nullptr);

        // The transport and the heart act on the engine and the server.
        vm.player()->togglePlayPause();
        QTRY_VERIFY(!s.engine->isPlaying());
        vm.player()->flipFavorite();
        QTRY_COMPARE(s.requestsTo(QStringLiteral("/UserFavoriteItems/") + s.currentId()).size(), 1);
    }

    // The page: its controls, the side panel as the session asks, Escape and the close button.
    void page()
    {
        ViewScene v;
        QVERIFY(v.start({3, 60}, QSize(1280, 800)));
        auto &lib = v.session.server.library();
        lib.setTimedLyrics(v.session.album.at(0).raw.Id,
                           {{0, "The kettle hums a single note"}, {700, "the street below has gone to sleep"},
                            {1400, "we count the small hours one by one"}, {60000, "until the morning comes"}});
        v.session.context->settings()->setLyricsTranslationLanguage(NullableLanguage::es);
        QVERIFY(v.session.play(0));
        v.session.context->setShowFullscreenPlayer(true);
        QVERIFY2(v.load(kPage), qPrintable(v.scene.error));
        v.scene.window.requestActivate();

        QTRY_COMPARE(v.find("fullscreenTitle")->property("text").toString(), QStringLiteral("Tone 1"));
        for (const char *name : {"fullscreenArtwork", "fullscreenAlbumLink", "fullscreenHeartButton", "fullscreenTimeView",
                                 "fullscreenShuffleButton", "fullscreenPlayPauseButton", "fullscreenLoopButton",
                                 "fullscreenDevicePicker", "fullscreenVolume", "fullscreenPlayerCloseButton"})
            QVERIFY2(shown(v.find(QString::fromLatin1(name))), name);
        QVERIFY(!shown(v.find("fullscreenSidePanel")));

        // Lyrics: timed lines with their translation, the current one following the song.
        QVERIFY(v.click(v.find("fullscreenLyricsButton")));
        QCOMPARE(v.session.context->nowPlayingPanel(), Panel::lyrics);
        QTRY_VERIFY(shown(v.find("lyricsView")));
        auto *lyrics = v.find("lyricsView")->property("model").value<LyricsViewModel *>();
        QVERIFY(lyrics);
        QTRY_VERIFY_WITH_TIMEOUT(lyrics->hasTranslation(), 20000);
        QTRY_VERIFY(lyrics->currentIndex() >= 2);
        QTRY_VERIFY(shown(v.find("lyricTranslation:0")));
        QVERIFY(shown(v.find("autoScrollButton")));
        QVERIFY(v.settled(v.find("lyricLine:2")));
        v.shot(QStringLiteral("fullscreen-lyrics"));
        QVERIFY(v.click(v.find("autoScrollButton")));
        QVERIFY(!v.session.context->settings()->lyricsAutoScroll());
        QVERIFY(v.click(v.find("autoScrollButton")));
        QVERIFY(v.session.context->settings()->lyricsAutoScroll());
        QVERIFY(v.click(v.find("lyricLine:3")));
        QTRY_VERIFY(v.session.position() >= 60 || v.session.engine->isSeeking());

        // The queue in its place.
        QVERIFY(v.click(v.find("fullscreenQueueButton")));
        QCOMPARE(v.session.context->nowPlayingPanel(), Panel::queue);
        QTRY_VERIFY(shown(v.find("queueList")));
        QVERIFY(!v.find("lyricsView"));
        QVERIFY(v.settled(v.find("queueList")));
        v.shot(QStringLiteral("fullscreen-queue"));

        // The transport buttons reach the engine.
        QVERIFY(v.click(v.find("fullscreenNextButton")));
        QTRY_COMPARE(v.session.engine->playlist()->index(), 1);
        QTRY_COMPARE(v.find("fullscreenTitle")->property("text").toString(), QStringLiteral("Tone 2"));

        // Escape closes it; so does the close button.
        v.key(Qt::Key_Escape);
        QTRY_VERIFY(!v.session.context->showFullscreenPlayer());
        v.session.context->setShowFullscreenPlayer(true);
        QVERIFY(v.click(v.find("fullscreenPlayerCloseButton")));
        QVERIFY(!v.session.context->showFullscreenPlayer());
    }

    // The cover: an animated one plays in the artwork view, a still one stays still, a missing
    // one leaves the placeholder; with "HIDE_IMAGE" the stock image stands in.
    void artwork_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated cover") << "gif" << true;
        QTest::newRow("still cover") << "still" << false;
        QTest::newRow("no cover") << "none" << false;
        QTest::newRow("stock image") << "hidden" << false;
    }
    void artwork()
    {
        QFETCH(QString, cover);
        QFETCH(bool, animated);
        ViewScene v;
        QVERIFY(v.start({1, 60}, QSize(1280, 800)));
        if (cover == QLatin1String("hidden")) {
            // The stock images, from the stand-in.
            qputenv("HIDE_IMAGE", "1");
            qputenv("LIRRA_MOCK_IMAGE_BASE", v.session.server.url().toString().toUtf8());
            const QByteArray png = test::pngBytes(QSize(32, 32), Qt::darkCyan);
            for (int n = 1; n <= 13; ++n)
                v.session.server.script("GET", QStringLiteral("/lirra/mocked-album-images/%1.png").arg(n),
                                        standin::Response{200, "image/png", png, {}});
        }
        const auto restore = qScopeGuard([] {
            qunsetenv("HIDE_IMAGE");
            qunsetenv("LIRRA_MOCK_IMAGE_BASE");
        });
        QVERIFY(v.session.play(0));
        NowPlayingBarModel probe;
        probe.setUserContext(v.session.context.get());
        probe.setArtworkSize(FullscreenPlayerViewModel::ArtworkPixels);
        const QUrl art = probe.artworkUrl();
        QVERIFY(art.isValid());
        if (cover == QLatin1String("gif"))
            v.session.server.script("GET", art.path(), standin::Response{200, "image/gif", twoFrameGif(), {}});
        else if (cover == QLatin1String("none"))
            v.session.server.script("GET", art.path(), standin::Response::empty(404));
        QVERIFY2(v.load(kPage), qPrintable(v.scene.error));

        QQuickItem *view = v.find("fullscreenArtwork");
        QVERIFY(view);
        QCOMPARE(view->property("url").toUrl(), art);
        auto *still = v.find("stillArtwork");
        QVERIFY(still);
        // The cover, blurred and dimmed, behind everything; nothing there without a cover.
        QQuickItem *backdrop = v.find("fullscreenBackdrop");
        QVERIFY(backdrop);
        QCOMPARE(backdrop->property("source").toUrl(), art);
        if (cover == QLatin1String("none")) {
            QTRY_COMPARE(still->property("status").toInt(), imageError);
            QVERIFY(shown(v.find("artworkPlaceholder")));
            QVERIFY(!view->property("isAnimated").toBool());
            QVERIFY(!v.find("animatedArtwork"));
            QTRY_COMPARE(v.find("blurredCoverImage")->property("status").toInt(), imageError);
            QVERIFY(!backdrop->property("loaded").toBool());
            QCOMPARE(backdrop->opacity(), 0.0);
            return;
        }
        QTRY_COMPARE(still->property("status").toInt(), imageReady);
        QTRY_VERIFY(backdrop->property("loaded").toBool());
        QTRY_COMPARE(backdrop->opacity(), 0.45);
        // Only a cover of several frames is loaded a second time, by the animated view.
        QQuickItem *moving = v.find("animatedArtwork");
        QCOMPARE(bool(moving), animated);
        if (cover == QLatin1String("hidden"))
            QVERIFY(still->property("source").toUrl().path().startsWith(QLatin1String("/lirra/mocked-album-images/")));
        else
            QCOMPARE(still->property("source").toUrl(), art);
        QTRY_COMPARE(view->property("isAnimated").toBool(), animated);
        if (animated) {
            QTRY_COMPARE(moving->property("status").toInt(), imageReady);
            QVERIFY(moving->property("playing").toBool());
            const int first = moving->property("currentFrame").toInt();
            QTRY_VERIFY(moving->property("currentFrame").toInt() != first);
        }
        // Drawn by the shader, or by the image itself under the software renderer.
        QQuickItem *drawn = view->property("usesShader").toBool() ? v.find("nowPlayingArtworkSurface") : (animated ? moving : still);
        QTRY_VERIFY(drawn->isVisible());
        QTRY_COMPARE(drawn->opacity(), 1.0);
        QVERIFY(!shown(v.find("artworkPlaceholder")));
        v.shot(QStringLiteral("fullscreen-artwork-") + cover);

        // The next track's still cover: the animated view and its frames go.
        if (animated) {
            QPointer<QQuickItem> gone(moving);
            const QByteArray png = test::pngBytes(QSize(32, 32), Qt::darkCyan);
            QUrl next = art;
            next.setPath(QStringLiteral("/Items/still/Images/Primary"));
            v.session.server.script("GET", next.path(), standin::Response{200, "image/png", png, {}});
            view->setProperty("url", next);
            QTRY_COMPARE(still->property("status").toInt(), imageReady);
            QCOMPARE(still->property("source").toUrl(), next);
            QTRY_VERIFY(!gone);
            QVERIFY(!view->property("isAnimated").toBool());
        }
    }

    // The queue ends: "Nothing Playing", and both times read "00:00".
    void queueEnds()
    {
        ViewScene v;
        QVERIFY(v.start({1, 3}, QSize(1280, 800)));
        QVERIFY(v.session.play(0));
        QVERIFY2(v.load(kPage), qPrintable(v.scene.error));
        QTRY_COMPARE(v.find("verticalElapsedLabel")->property("text").toString(), QStringLiteral("00:02"));
        QCOMPARE(v.find("verticalTotalLabel")->property("text").toString(), QStringLiteral("00:03"));
        QTRY_COMPARE(v.find("fullscreenTitle")->property("text").toString(), QStringLiteral("Nothing Playing"));
        QTRY_COMPARE(v.find("verticalElapsedLabel")->property("text").toString(), QStringLiteral("00:00"));
        QCOMPARE(v.find("verticalTotalLabel")->property("text").toString(), QStringLiteral("00:00"));
        QVERIFY(!v.find("verticalTimeSlider")->isEnabled());
        v.shot(QStringLiteral("fullscreen-queue-ended"));
    }

    // While the time line is dragged it grows and is brightened; it goes back on release.
    void dragBrightensTheTimeLine()
    {
        ViewScene v;
        QVERIFY(v.start({1, 90}, QSize(1280, 800)));
        QVERIFY(v.session.play(0));
        QVERIFY2(v.load(kPage), qPrintable(v.scene.error));
        QQuickItem *slider = v.find("verticalTimeSlider");
        QQuickItem *column = v.find("verticalTimeColumn");
        QVERIFY(slider && column);
        QTRY_VERIFY(slider->isEnabled());
        QVERIFY(v.settled(slider));
        QCOMPARE(column->property("brightness").toDouble(), 0.0);
        QVERIFY(!column->property("layer").value<QObject *>()->property("enabled").toBool());

        const QPoint left = slider->mapToScene(QPointF(0, 4)).toPoint();
        const int w = int(slider->width());
        QTest::mousePress(&v.scene.window, Qt::LeftButton, {}, left + QPoint(w / 4, 0));
        QTest::mouseMove(&v.scene.window, left + QPoint(w / 2, 0));
        QTRY_COMPARE(column->property("brightness").toDouble(), 0.25);
        QCOMPARE(column->scale(), 1.02);
        QObject *layer = column->property("layer").value<QObject *>();
        // The software renderer of the tests draws no shader effects: there the column stays
        // as it is rather than vanish.
        QCOMPARE(layer->property("enabled").toBool(), column->property("canBrighten").toBool());
        QVERIFY(layer->property("effect").value<QQmlComponent *>());
        v.shot(QStringLiteral("fullscreen-time-dragged"));
        QTest::mouseRelease(&v.scene.window, Qt::LeftButton, {}, left + QPoint(w / 2, 0));
        QTRY_COMPARE(column->property("brightness").toDouble(), 0.0);
        QTRY_COMPARE(column->scale(), 1.0);
        QTRY_VERIFY(!layer->property("enabled").toBool());
    }

    // The lyrics panel's empty state for a track without lyrics.
    void emptyLyrics()
    {
        ViewScene v;
        QVERIFY(v.start({1, 60}, QSize(1280, 800)));
        QVERIFY(v.session.play(0));
        v.session.context->setNowPlayingPanel(Panel::lyrics);
        QVERIFY2(v.load(kPage), qPrintable(v.scene.error));
        QTRY_VERIFY(shown(v.find("lyricsEmptyTitle")));
        QTRY_COMPARE(v.find("lyricsEmptyTitle")->property("text").toString(), QStringLiteral("Lyrics Not Available"));
        QVERIFY(shown(v.find("lyricsEmptyDetail")));
        QVERIFY(!shown(v.find("lyricsList")));
        v.shot(QStringLiteral("fullscreen-no-lyrics"));
    }

    // The now-playing sheet shows the track and leaves by Escape or its close button.
    void miniPlayerPage()
    {
        ViewScene v;
        QVERIFY(v.start({2, 60}, QSize(420, 700)));
        QVERIFY(v.session.play(0));
        QVERIFY2(v.load("property int dismissals: 0\n"
                        "MiniPlayerPage { anchors.fill: parent; userContext: ctx; onDismiss: parent.dismissals++ }"),
                 qPrintable(v.scene.error));
        v.scene.window.requestActivate();
        QTRY_COMPARE(v.find("miniPlayerTitle")->property("text").toString(), QStringLiteral("Tone 1"));
        QVERIFY(v.click(v.find("miniPlayerPlayPauseButton")));
        QTRY_VERIFY(!v.session.engine->isPlaying());
        v.key(Qt::Key_Escape);
        QTRY_COMPARE(v.scene.root->property("dismissals").toInt(), 1);
        QVERIFY(v.click(v.find("miniPlayerCloseButton")));
        QCOMPARE(v.scene.root->property("dismissals").toInt(), 2);
        v.shot(QStringLiteral("mini-player-page"));
    }
};

LIRRA_TEST_CLASS(FullscreenPlayerTest)
#include "tst_fullscreen.moc"
