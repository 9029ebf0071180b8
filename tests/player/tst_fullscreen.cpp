// The full-screen player: its actions without a window, and the page and the now-playing sheet
// loaded offscreen over a real session, driven by object names and key events.

#include "common/TestMain.h"
#include "nowplaying-views/ViewScene.h"

#include "model/AlbumMetadata.h"
#include "model/ArtistMetadata.h"
#include "nowplaying/NowPlayingBarModel.h"
#include "player/FullscreenPlayerViewModel.h"
#include "player/LyricsViewModel.h"
#include "session/Router.h"
#include "session/StoredSettings.h"

#include <QQuickItem>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::nowplaying;
using Panel = UserContext::NowPlayingPanel;

class FullscreenPlayerTest : public QObject
{
    Q_OBJECT

    static bool shown(QQuickItem *item)
    {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }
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
