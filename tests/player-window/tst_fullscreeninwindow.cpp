// The full-screen player in the real main window, signed in to the stand-in while music plays:
// opened from the bar's artwork over everything (toolbar and bar hidden), its lyrics and queue
// panels, its album link closing it and opening the album in the section on screen, Escape.

#include "window/WindowSession.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"

#include "app/AppShell.h"
#include "session/Router.h"

#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

class FullscreenInWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    bool start()
    {
        auto &lib = f->server.library();
        const QString artist = lib.addArtist(QStringLiteral("Ada"));
        const QString albumId = lib.addAlbum(f->musicId, QStringLiteral("Sines"), {artist});
        for (int i = 0; i < 2; ++i) {
            const QString id = lib.addTrack(albumId, QStringLiteral("Tone %1").arg(i + 1), i + 1, 60, {artist});
            f->server.addMediaFile(id, lirra::test::generatedTone(QStringLiteral("nowplaying"), standin::AudioFormat::Flac, 60, 330 + 55 * i),
                                   "audio/flac");
            TrackMetadata t;
            t.raw.Id = id;
            t.raw.Name = QStringLiteral("Tone %1").arg(i + 1);
            t.raw.AlbumId = albumId;
            t.raw.Album = QStringLiteral("Sines");
            t.raw.ArtistItems = QList<NameGuidPair>{{artist, QStringLiteral("Ada")}};
            t.raw.RunTimeTicks = qint64(60) * 10'000'000;
            album.append(t);
        }
        lib.setTimedLyrics(album.first().raw.Id, {{0, QStringLiteral("first line")}, {800, QStringLiteral("second line")}});
        f->saveAlice(true);
        return openSignedIn();
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    void fromTheBar()
    {
        QVERIFY(start());
        w.window->resize(1300, 800);
        UserContext *ctx = shell->userContext();
        QVERIFY(ctx);
        engine->play(album, 0, false);
        QVERIFY(w.waitFor(QStringLiteral("nowPlayingBar")));
        QTRY_VERIFY(engine->isPlaying());

        w.click(w.waitFor(QStringLiteral("artworkButton")));
        QTRY_VERIFY(ctx->showFullscreenPlayer());
        QVERIFY(w.waitFor(QStringLiteral("fullscreenPlayerPage")));
        QVERIFY(w.waitGone(QStringLiteral("nowPlayingBar")));
        QVERIFY(!w.shown(QStringLiteral("toolbar")));
        QTRY_COMPARE(w.item(QStringLiteral("fullscreenTitle"))->property("text").toString(), QStringLiteral("Tone 1"));

        w.click(w.waitFor(QStringLiteral("fullscreenLyricsButton")));
        QVERIFY(w.waitFor(QStringLiteral("lyricLine:1")));
        QTRY_COMPARE(ctx->nowPlayingPanel(), UserContext::NowPlayingPanel::lyrics);
        w.settle();
        w.shot(QStringLiteral("window-fullscreen-lyrics"));
        w.click(w.waitFor(QStringLiteral("fullscreenQueueButton")));
        QVERIFY(w.waitFor(QStringLiteral("queueList")));
        w.settle();
        w.shot(QStringLiteral("window-fullscreen-queue"));

        // The album link closes the player and opens the album where the user was.
        Router *router = ctx->currentRouter();
        QVERIFY(router);
        const int depth = router->depth();
        w.click(w.waitFor(QStringLiteral("fullscreenAlbumLink")));
        QTRY_VERIFY(!ctx->showFullscreenPlayer());
        QVERIFY(w.waitFor(QStringLiteral("toolbar")));
        QTRY_COMPARE(router->depth(), depth + 1);

        ctx->setShowFullscreenPlayer(true);
        QVERIFY(w.waitFor(QStringLiteral("fullscreenPlayerPage")));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!ctx->showFullscreenPlayer());
        QVERIFY(w.waitFor(QStringLiteral("nowPlayingBar")));
    }
};

LIRRA_TEST_CLASS(FullscreenInWindowTest)
#include "tst_fullscreeninwindow.moc"
