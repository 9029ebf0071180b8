// The now-playing bar in the real main window, signed in to the stand-in, while music plays:
// its place over the content column, the room the pages keep for it, and the full-screen
// player taking it away and giving it back.

#include "window/ToneAlbum.h"
#include "window/WindowSession.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"

#include "app/AppShell.h"
#include "app/LayoutEnvironment.h"

#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

class BarInWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    bool start()
    {
        album += addToneAlbum(*f, {QStringLiteral("Ada"), QStringLiteral("Sines"), QStringLiteral("Tone %1"), 3,
                                    QStringLiteral("nowplaying"), 330, 55});
        f->saveAlice(true);
        return openSignedIn();
    }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    void barOverTheContentColumn()
    {
        QVERIFY(start());
        w.window->resize(1300, 760);
        UserContext *ctx = shell->userContext();
        QVERIFY(ctx);
        QVERIFY(!w.shown(QStringLiteral("nowPlayingBar")));
        QCOMPARE(ctx->reservedNowPlayingBarHeight(), 0);

        engine->play(album, 0, false);
        QQuickItem *bar = w.waitFor(QStringLiteral("nowPlayingBar"));
        QVERIFY(bar);
        QTRY_COMPARE(ctx->reservedNowPlayingBarHeight(), 72);
        auto *layout = qobject_cast<LayoutEnvironment *>(qmlEngine(w.window)->singletonInstance<LayoutEnvironment *>(
            qmlTypeId("Lirra", 1, 0, "LayoutEnvironment")));
        QVERIFY(layout);
        QCOMPARE(layout->nowPlayingBarInset(), 72.0);

        // Centred over the content column, at most 1000 wide, 20 in and 12 above the bottom.
        const QRectF frame = w.item(QStringLiteral("nowPlayingBarSlot"))->property("contentFrame").toRectF();
        const QRectF barRect(bar->mapToItem(w.item(QStringLiteral("navigationPage")), QPointF(0, 0)), bar->size());
        QVERIFY(frame.width() > 0);
        QVERIFY2(qAbs(barRect.width() - std::min<qreal>(1000, frame.width() - 40)) < 0.5,
                 qPrintable(QStringLiteral("%1 over %2").arg(barRect.width()).arg(frame.width())));
        QVERIFY(qAbs(barRect.center().x() - frame.center().x()) < 1);
        QVERIFY(qAbs(barRect.bottom() - (w.item(QStringLiteral("navigationPage"))->height() - 12)) < 1);
        QTRY_COMPARE(w.item(QStringLiteral("barTitle"))->property("text").toString(), QStringLiteral("Tone 1"));
        QTRY_VERIFY(engine->isPlaying());
        w.settle();
        w.shot(QStringLiteral("window-bar"));

        // The queue button opens the full-screen player on the queue; the bar goes, and comes
        // back when the player closes.
        w.click(w.waitFor(QStringLiteral("queueButton")));
        QTRY_VERIFY(ctx->showFullscreenPlayer());
        QVERIFY(w.waitGone(QStringLiteral("nowPlayingBar")));
        QCOMPARE(ctx->reservedNowPlayingBarHeight(), 0);
        ctx->setShowFullscreenPlayer(false);
        QVERIFY(w.waitFor(QStringLiteral("nowPlayingBar")));

        // A narrow window: the panel buttons move into the menu.
        w.window->resize(1000, 700);
        QTRY_VERIFY(!w.shown(QStringLiteral("volumeSlider")));
        w.settle();
        w.shot(QStringLiteral("window-bar-narrow"));
        engine->stop();
        QVERIFY(w.waitGone(QStringLiteral("nowPlayingBar")));
    }

    // The heart marked in one library still shows after a switch to another library of the
    // same account (the queue plays on), and its click then unmarks.
    void heartAfterLibrarySwitch()
    {
        QVERIFY(start());
        engine->play(album, 0, false);
        QVERIFY(w.waitFor(QStringLiteral("nowPlayingBar")));
        QTRY_VERIFY(engine->isPlaying());
        const QString id = album.first().raw.Id;
        const QString path = QStringLiteral("/UserFavoriteItems/") + id;
        w.click(w.waitFor(QStringLiteral("heartButton")));
        QTRY_COMPARE(f->server.requestsTo(path).size(), 1);
        QCOMPARE(f->server.requestsTo(path).first().method, QByteArray("POST"));
        QTRY_COMPARE(w.item(QStringLiteral("heartButton"))->property("symbol").toString(), QStringLiteral("heart.fill"));

        const AppStage stage = f->context->stage();
        f->context->setStage(AppStage::loggedIn(f->liveId, *stage.client(), stage.downloader()));
        QTRY_VERIFY(shell->userContext() && shell->userContext()->libraryId() == f->liveId);
        QVERIFY(w.waitFor(QStringLiteral("nowPlayingBar")));
        QTRY_COMPARE(w.item(QStringLiteral("barTitle"))->property("text").toString(), QStringLiteral("Tone 1"));
        QTRY_COMPARE(w.item(QStringLiteral("heartButton"))->property("symbol").toString(), QStringLiteral("heart.fill"));

        w.click(w.waitFor(QStringLiteral("heartButton")));
        QTRY_COMPARE(f->server.requestsTo(path).size(), 2);
        QCOMPARE(f->server.requestsTo(path).last().method, QByteArray("DELETE"));
        QTRY_COMPARE(w.item(QStringLiteral("heartButton"))->property("symbol").toString(), QStringLiteral("heart"));
        engine->stop();
    }
};

LIRRA_TEST_CLASS(BarInWindowTest)
#include "tst_barinwindow.moc"
