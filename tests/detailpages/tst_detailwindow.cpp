// The album and artist pages in the real main window, signed in to the stand-in: an album on
// two discs shows its sections and plays a disc's track in the album's order; the toolbar menu
// goes to the artist; the artist page opens an album from its tile; an album opened for a track
// highlights that row; a failed load says so. With LIRRA_SHOTS_DIR set, each step is saved.

#include "window/WindowSession.h"

#include "common/GeneratedMedia.h"
#include "common/TestMain.h"

#include "DemoLibrary.h"

#include "api/AccessTokenStore.h"
#include "api/LoginManager.h"
#include "app/AppShell.h"
#include "session/Router.h"

#include <QQmlExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

namespace {

// Every item of that name on screen, top to bottom.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name && shownOnScreen(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

} // namespace

class DetailWindowTest : public QObject, WindowSession
{
    Q_OBJECT

    QString adaId, benId, twoSidesId, sinesId;
    QStringList serverOrder; // Two Sides
    QHash<QString, QString> trackIds; // name -> id

    bool start()
    {
        auto &lib = f->server.library();
        adaId = lib.addArtist(QStringLiteral("Ada Lowe"));
        benId = lib.addArtist(QStringLiteral("Ben & the Keys"));
        lib.setHasPrimaryImage(benId, false);
        lib.mutableItem(benId)->hasBackdrop = false;
        const QString tone = lirra::test::generatedTone(QStringLiteral("detailwindow"), standin::AudioFormat::Flac, 30, 440);
        standin::AlbumSpec album;
        album.viewId = f->musicId;
        album.name = QStringLiteral("Two Sides");
        album.albumArtistIds = {adaId};
        album.productionYear = 2001;
        album.genres = {QStringLiteral("Rock"), QStringLiteral("Blues")};
        twoSidesId = lib.addAlbum(album);
        struct T {
            const char *name;
            int disc, number;
        };
        for (const T &t : {T{"Morning Side", 1, 1}, T{"Noon", 1, 2}, T{"Evening Side", 2, 1}, T{"Midnight", 2, 2}}) {
            standin::TrackSpec spec;
            spec.albumId = twoSidesId;
            spec.name = QString::fromLatin1(t.name);
            spec.discNumber = t.disc;
            spec.indexNumber = t.number;
            spec.seconds = 30;
            if (t.disc == 2)
                spec.artistIds = {adaId, benId};
            const QString id = lib.addTrack(spec);
            f->server.addMediaFile(id, tone, "audio/flac");
            trackIds.insert(spec.name, id);
            serverOrder << id;
        }
        album.name = QStringLiteral("Sines");
        album.productionYear = 1997;
        album.genres = {QStringLiteral("Ambient")};
        sinesId = lib.addAlbum(album);
        for (int i = 1; i <= 3; ++i)
            f->server.addMediaFile(lib.addTrack(sinesId, QStringLiteral("Tone %1").arg(i), i, 30), tone, "audio/flac");
        lib.setPlayCount(f->aliceId, trackIds.value(QStringLiteral("Midnight")), 7);

        f->saveAlice(true);
        if (!openSignedIn())
            return false;
        w.window->resize(1200, 760);
        return lirra::test::processEventsUntil([&] { return shell->userContext() && shell->userContext()->currentRouter(); }, 10000);
    }

    Router *router() const { return shell->userContext()->currentRouter(); }
    AlbumMetadata album(const QString &id) const
    {
        return AlbumMetadata{lirra::test::await(shell->userContext()->client().getItem(id))};
    }
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(w.window->contentItem(), name, out);
        return out;
    }
    // The title text of the row showing the track name.
    QQuickItem *rowTitled(const QString &name) const
    {
        for (QQuickItem *t : all(QStringLiteral("trackTitle")))
            if (t->property("text").toString() == name)
                return t;
        return nullptr;
    }
    QString text(const QString &name) const
    {
        QQuickItem *i = w.item(name);
        return i ? i->property("text").toString() : QString();
    }
    // The section's stack has finished its push or pop, so things stand where they will stay.
    bool settled() const
    {
        QQuickItem *stack = w.item(QStringLiteral("routerStack"));
        return lirra::test::processEventsUntil([&] { return stack && !stack->property("busy").toBool(); }, 5000);
    }
    QStringList queueIds() const { return engine->playlist() ? engine->playlist()->trackIds() : QStringList(); }

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        closeSession();
        trackIds.clear();
        serverOrder.clear();
    }

    void albumOnTwoDiscsThenItsArtistThenAnAlbumTile()
    {
        QVERIFY(start());
        router()->push(Route(album(twoSidesId)));
        QVERIFY(w.waitFor(QStringLiteral("albumDetailPage")));
        QVERIFY(w.waitFor(QStringLiteral("discHeader")));
        QVERIFY(settled());
        QTRY_COMPARE(all(QStringLiteral("discHeader")).size(), 2);
        QCOMPARE(all(QStringLiteral("discHeader")).at(0)->property("text").toString(), QStringLiteral("Disc 1"));
        QCOMPARE(all(QStringLiteral("discHeader")).at(1)->property("text").toString(), QStringLiteral("Disc 2"));
        QCOMPARE(text(QStringLiteral("albumTitle")), QStringLiteral("Two Sides"));
        QCOMPARE(text(QStringLiteral("albumGenreLink")), QStringLiteral("Rock+"));
        QCOMPARE(text(QStringLiteral("albumYear")), QStringLiteral("2001"));
        QCOMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Two Sides"));
        QTRY_COMPARE(text(QStringLiteral("footerText")), QStringLiteral("4 songs, 2 minutes"));
        w.shot(QStringLiteral("album-two-discs"));

        // A double click on a track of disc 2 plays the album from it.
        QQuickItem *evening = rowTitled(QStringLiteral("Evening Side"));
        QVERIFY(evening);
        w.settle();
        const QPoint at = evening->mapToScene(QPointF(evening->width() / 2, evening->height() / 2)).toPoint();
        QTest::mouseDClick(w.window, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(queueIds(), serverOrder);
        QCOMPARE(engine->playlist()->current()->itemId(), trackIds.value(QStringLiteral("Evening Side")));
        QTRY_VERIFY(evening->parentItem()->parentItem()->property("isCurrent").toBool());
        engine->pause();

        // The toolbar's menu: Go to Artist, with the artist under it.
        w.click(w.waitFor(QStringLiteral("albumMenuButton")));
        QQuickItem *goTo = w.waitFor(QStringLiteral("menu_goToArtist"));
        QVERIFY(goTo);
        QCOMPARE(text(QStringLiteral("menuEntrySubtitle")), QStringLiteral("Ada Lowe"));
        w.shot(QStringLiteral("album-menu"));
        w.click(goTo);
        QVERIFY(w.waitFor(QStringLiteral("artistPage")));
        QVERIFY(w.waitFor(QStringLiteral("artistContent")));
        QVERIFY(settled());
        QCOMPARE(text(QStringLiteral("artistName")), QStringLiteral("Ada Lowe"));
        QCOMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Ada Lowe"));
        QVERIFY(w.shown(QStringLiteral("topTracksCarousel")));
        QVERIFY(w.shown(QStringLiteral("ownAlbumsRow")));
        QVERIFY(!w.shown(QStringLiteral("appearsOnRow")));
        QTRY_VERIFY(w.item(QStringLiteral("artistHeaderImage")));
        QTRY_COMPARE(w.item(QStringLiteral("artistHeaderImage"))->property("status").toInt(), 1); // Image.Ready
        w.shot(QStringLiteral("artist"));

        // Play hands the top tracks to the engine, most played first.
        w.click(w.waitFor(QStringLiteral("artistPlayButton")));
        QTRY_COMPARE(engine->playlist()->current()->itemId(), trackIds.value(QStringLiteral("Midnight")));
        engine->pause();

        // A tile opens its album: Sines, on one disc, without sections.
        QQuickItem *content = w.item(QStringLiteral("artistContent"));
        content->setProperty("contentY", content->property("contentHeight").toReal() - content->height());
        QList<QQuickItem *> tiles;
        QTRY_VERIFY((tiles = all(QStringLiteral("tileTitle"))).size() == 2);
        QQuickItem *sinesTile = nullptr;
        for (QQuickItem *t : tiles)
            if (t->property("text").toString() == QLatin1String("Sines"))
                sinesTile = t;
        QVERIFY(sinesTile);
        w.click(sinesTile);
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Sines"));
        QTRY_VERIFY(rowTitled(QStringLiteral("Tone 3")));
        QVERIFY(all(QStringLiteral("discHeader")).isEmpty());
        QCOMPARE(router()->depth(), 3);
        w.shot(QStringLiteral("album-one-disc"));

        // Back twice, then the header's artist link opens the same artist page again.
        router()->goBack();
        router()->goBack();
        QVERIFY(w.waitFor(QStringLiteral("albumArtistLink")));
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Two Sides"));
        QVERIFY(settled());
        w.click(w.waitFor(QStringLiteral("albumArtistLink")));
        QTRY_COMPARE(router()->depth(), 2);
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Ada Lowe"));
    }

    // An album opened over another album: the toolbar's menu acts on the album on top, not on
    // the one under it (both pages share the toolbar's file).
    void theToolbarMenuFollowsTheAlbumOnTop()
    {
        QVERIFY(start());
        router()->push(Route(album(twoSidesId)));
        QVERIFY(w.waitFor(QStringLiteral("albumMenuButton")));
        router()->push(Route(album(sinesId)));
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Sines"));
        QTRY_VERIFY(rowTitled(QStringLiteral("Tone 3")));
        QVERIFY(settled());

        w.click(w.waitFor(QStringLiteral("albumMenuButton")));
        QQuickItem *later = w.waitFor(QStringLiteral("menu_playLater"));
        QVERIFY(later);
        w.click(later);
        QTRY_COMPARE(queueIds().size(), 3);
        for (const QString &id : queueIds())
            QVERIFY(!serverOrder.contains(id));
    }

    void anArtistWithoutPictureAndAnAlbumOpenedForATrack()
    {
        QVERIFY(start());
        BaseItemDto ben = lirra::test::await(shell->userContext()->client().getItem(benId));
        router()->push(Route(ArtistMetadata{ben}));
        QVERIFY(w.waitFor(QStringLiteral("artistContent")));
        QCOMPARE(text(QStringLiteral("artistName")), QStringLiteral("Ben & the Keys"));
        QVERIFY(!w.shown(QStringLiteral("artistHeaderImage")));
        QVERIFY(w.waitFor(QStringLiteral("appearsOnRow")));
        QVERIFY(!w.shown(QStringLiteral("ownAlbumsRow")));
        w.shot(QStringLiteral("artist-plain-header"));

        router()->push(Route(AlbumTrackRoute{album(twoSidesId), trackIds.value(QStringLiteral("Midnight"))}));
        QVERIFY(w.waitFor(QStringLiteral("albumDetailPage")));
        // The row is highlighted for a moment, then not.
        QList<QQuickItem *> lit;
        QTRY_VERIFY((lit = all(QStringLiteral("rowHighlight"))).size() == 1);
        QQuickItem *row = lit.first()->parentItem();
        QCOMPARE(findItem(row, QStringLiteral("trackTitle"))->property("text").toString(), QStringLiteral("Midnight"));
        w.shot(QStringLiteral("album-focused-track"));
        QTRY_VERIFY_WITH_TIMEOUT(all(QStringLiteral("rowHighlight")).isEmpty(), 5000);
    }

    // The demo library's album on two discs and its album of 100 tracks.
    void demoAlbums()
    {
        standin::DemoOptions options;
        options.dataDir = f->dir.filePath(QStringLiteral("demo"));
        QString error;
        QVERIFY2(standin::buildDemoLibrary(f->server, options, &error), qPrintable(error));
        const auto &lib = f->server.library();
        const QString demoId = lib.userByName(QStringLiteral("demo"))->id;
        QString music, depot, nights;
        for (const auto &item : lib.items()) {
            if (item.kind == standin::ItemKind::View && item.name == QLatin1String("Music") && item.id != f->musicId)
                music = item.id;
            if (item.name == QLatin1String("Live at the Depot"))
                depot = item.id;
            if (item.name == QLatin1String("One Hundred Nights"))
                nights = item.id;
        }
        saveActiveLogin(demoId, QStringLiteral("demo"), music);
        QVERIFY(openSignedIn());
        w.window->resize(1200, 760);
        QVERIFY(lirra::test::processEventsUntil([&] { return shell->userContext() && router(); }, 10000));

        router()->push(Route(album(depot)));
        QTRY_COMPARE(all(QStringLiteral("discHeader")).size(), 2);
        QVERIFY(rowTitled(QStringLiteral("Set 2, Song 4")));
        QVERIFY(settled());
        w.shot(QStringLiteral("demo-two-discs"));

        router()->push(Route(album(nights)));
        QTRY_VERIFY(rowTitled(QStringLiteral("Night 1")));
        QVERIFY(settled()); // the page below is hidden once the push is done
        QTRY_VERIFY(all(QStringLiteral("discHeader")).isEmpty());
        QTRY_VERIFY(!all(QStringLiteral("footerText")).isEmpty());
        QTRY_COMPARE(all(QStringLiteral("footerText")).first()->property("text").toString().left(10), QStringLiteral("100 songs,"));
        w.shot(QStringLiteral("demo-100-tracks"));
    }

    void aFailedLoadSaysSoAndTriesAgainWhenShownAgain()
    {
        QVERIFY(start());
        const AlbumMetadata sines = album(sinesId);
        const AlbumMetadata twoSides = album(twoSidesId);
        // Every item request fails for now (the home page asks too, so a single scripted answer
        // might not reach the album).
        f->server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        router()->push(Route(sines));
        QVERIFY(w.waitFor(QStringLiteral("albumError")));
        QVERIFY(settled());
        w.settle();
        QVERIFY(!w.shown(QStringLiteral("albumTrackList")));
        w.shot(QStringLiteral("album-error"));
        // Away and back: a new load.
        f->server.clearFaults();
        router()->push(Route(twoSides));
        QTRY_COMPARE(text(QStringLiteral("navigationTitle")), QStringLiteral("Two Sides"));
        router()->goBack();
        QTRY_VERIFY(rowTitled(QStringLiteral("Tone 1")));
        QVERIFY(!w.shown(QStringLiteral("albumError")));
    }
};

LIRRA_TEST_CLASS(DetailWindowTest)
#include "tst_detailwindow.moc"
