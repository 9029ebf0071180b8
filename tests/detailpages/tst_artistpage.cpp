// The artist page's view model against the stand-in server over loopback: the three lists and
// their exact queries, sent together; the header image chosen; all lists or none after a
// failure (one printed line); overlapping loads; an embedded page given an id; Play, Shuffle,
// Instant Mix and a tile's album page.

#include "DetailFixture.h"

#include "common/StdoutCapture.h"
#include "common/TestMain.h"

#include "pages/detail/ArtistPageViewModel.h"

#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::detail;
using components::waitUntil;

namespace {

std::unique_ptr<ArtistPageViewModel> pageFor(DetailFixture &fx, const QString &artistId)
{
    auto vm = std::make_unique<ArtistPageViewModel>();
    vm->setUserContext(fx.userCtx.get());
    vm->setRoute(QVariant::fromValue(Route(fx.artist(artistId))));
    return vm;
}

QStringList trackIds(TrackListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->trackIdAt(i);
    return out;
}

QStringList tileIds(TileListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->idAt(i);
    return out;
}

Query artistQuery(const char *first, const QString &artistId, const char *fields, const char *types, const char *limit,
                  const char *sortBy, const char *sortOrder, const QString &userId)
{
    const QString images = QString::fromLatin1(QByteArray(types) == "Audio" ? "Primary" : "Primary,Backdrop,Banner,Thumb");
    Query q{{"userId", userId}, {QString::fromLatin1(first), artistId}, {"EnableImageTypes", images}, {"Fields", fields}};
    if (QByteArray(types) == "Audio")
        q << QPair<QString, QString>{"ImageTypeLimit", "1"};
    q << QPair<QString, QString>{"IncludeItemTypes", types} << QPair<QString, QString>{"Limit", limit}
      << QPair<QString, QString>{"Recursive", "true"} << QPair<QString, QString>{"SortBy", sortBy}
      << QPair<QString, QString>{"SortOrder", sortOrder} << QPair<QString, QString>{"StartIndex", "0"};
    return q;
}

} // namespace

class ArtistPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsTheThreeListsWithTheirQueries()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.toneId);
        QVERIFY(!vm->isLoaded());
        await(vm->loadAndWait());
        QVERIFY(vm->isLoaded());
        QCOMPARE(vm->name(), QStringLiteral("The Tones"));

        QCOMPARE(fx.queries("/Items", "ArtistIds"),
                 QList<Query>{artistQuery("ArtistIds", fx.toneId, "ParentId,MediaStreams", "Audio", "30",
                                          "PlayCount,SortName", "Descending,Ascending", fx.userId)});
        QCOMPARE(fx.queries("/Items", "AlbumArtistIds"),
                 QList<Query>{artistQuery("AlbumArtistIds", fx.toneId, "ParentId,PrimaryImageAspectRatio", "MusicAlbum",
                                          "100", "PremiereDate,ProductionYear,SortName", "Descending,Descending,Ascending",
                                          fx.userId)});
        QCOMPARE(fx.queries("/Items", "ContributingArtistIds").size(), 1);
        QCOMPARE(fx.requests("GET", "/Items").size(), 3);

        // Most played first; the albums in the server's order (newest first).
        const QStringList top = trackIds(vm->topTracks());
        QCOMPARE(top.mid(0, 2), (QStringList{fx.albumTrackIds.at(2), fx.albumTrackIds.at(0)}));
        QCOMPARE(top.size(), 3 + 1 + 5); // Sines, Duets, Two Sides
        QCOMPARE(tileIds(vm->ownAlbums()).mid(0, 1), QStringList{fx.twoSidesId});
        QVERIFY(tileIds(vm->ownAlbums()).contains(fx.albumId));
        // Own albums show the year, appearances the album artist.
        QCOMPARE(vm->ownAlbums()->data(vm->ownAlbums()->index(0), TileListModel::SubtitleRole).toString(), QStringLiteral("2001"));
        QCOMPARE(tileIds(vm->appearsOnAlbums()), QStringList());

        auto other = pageFor(fx, fx.otherId);
        await(other->loadAndWait());
        QCOMPARE(tileIds(other->ownAlbums()), QStringList());
        QCOMPARE(tileIds(other->appearsOnAlbums()), QStringList{fx.album2Id});
        QCOMPARE(other->appearsOnAlbums()->data(other->appearsOnAlbums()->index(0), TileListModel::SubtitleRole).toString(),
                 QStringLiteral("The Tones"));

        // Loaded once: a further load asks nothing.
        fx.server.clearRequests();
        await(vm->loadAndWait());
        QVERIFY(fx.server.requests().isEmpty());
    }

    void headerImage_data()
    {
        QTest::addColumn<int>("artist");
        QTest::addColumn<QString>("image"); // empty: the plain header
        QTest::newRow("backdrop before primary") << 0 << "Backdrop";
        QTest::newRow("primary only") << 1 << "Primary";
        QTest::newRow("neither") << 2 << "";
    }
    void headerImage()
    {
        QFETCH(int, artist);
        QFETCH(QString, image);
        DetailFixture fx;
        fx.server.library().mutableItem(fx.nobodyId)->hasBackdrop = false;
        fx.server.library().mutableItem(fx.nobodyId)->hasPrimaryImage = artist == 1;
        const QString id = artist == 0 ? fx.toneId : artist == 1 ? fx.nobodyId : fx.otherId;
        auto vm = pageFor(fx, id);
        const QUrl url = vm->headerImageUrl();
        if (image.isEmpty()) {
            QVERIFY(url.isEmpty());
        } else {
            QCOMPARE(url.path(), QStringLiteral("/Items/%1/Images/%2").arg(id, image));
            const QUrlQuery q(url);
            QCOMPARE(q.queryItemValue("fillWidth"), QStringLiteral("800"));
            QCOMPARE(q.queryItemValue("fillHeight"), QStringLiteral("800"));
            QCOMPARE(q.queryItemValue("quality"), QStringLiteral("96"));
        }
    }

    // All three requests are out before any answer; a second load while the first runs sends
    // its own three, and both set the same lists.
    void requestsGoOutTogetherAndLoadsMayOverlap()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.toneId);
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::delay(400));
        vm->load();
        vm->load();
        QVERIFY(vm->isLoading());
        QVERIFY(waitUntil([&] { return fx.requests("GET", "/Items").size() == 6; }));
        QVERIFY(!vm->isLoaded()); // no answer yet: all six were under way at once
        QVERIFY(waitUntil([&] { return vm->isLoaded() && !vm->isLoading(); }));
        QCOMPARE(trackIds(vm->topTracks()).size(), 9);
        QCOMPARE(vm->ownAlbums()->rowCount(), 4); // Sines, Duets, Two Sides, Nothing Yet
    }

    void aFailureSetsNoList_data()
    {
        QTest::addColumn<int>("failing"); // -1: every request
        QTest::newRow("one of the three") << 1;
        QTest::newRow("all three") << -1;
    }
    void aFailureSetsNoList()
    {
        QFETCH(int, failing);
        DetailFixture fx;
        auto vm = pageFor(fx, fx.toneId);
        if (failing < 0)
            fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 3);
        else
            fx.server.script("GET", QStringLiteral("/Items"), standin::Response::empty(500), failing);
        QStringList printed;
        {
            StdoutCapture out;
            await(vm->loadAndWait());
            printed = out.lines();
        }
        QVERIFY(!vm->isLoaded());
        QCOMPARE(vm->topTracks()->rowCount(), 0);
        QCOMPARE(vm->ownAlbums()->rowCount(), 0);
        QCOMPARE(vm->appearsOnAlbums()->rowCount(), 0);
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(printed.size(), 1);

        // Shown again, the page loads again.
        await(vm->loadAndWait());
        QVERIFY(vm->isLoaded());
        QVERIFY(vm->errorText().isEmpty());
        QCOMPARE(vm->ownAlbums()->rowCount(), 4); // Sines, Duets, Two Sides, Nothing Yet
    }

    // An embedding page gives the id: the artist's item comes with the lists; another id drops
    // the first artist's answers still on their way.
    void embeddedById()
    {
        DetailFixture fx;
        ArtistPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        vm.setIsEmbedded(true);
        vm.setArtistId(fx.toneId);
        QVERIFY(vm.name().isEmpty());
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::delay(300), 4);
        vm.load();
        QVERIFY(waitUntil([&] { return fx.server.requests().size() == 4; }));
        vm.setArtistId(fx.otherId);
        QVERIFY(!vm.isLoading());
        await(vm.loadAndWait());
        QVERIFY(waitUntil([&] { return fx.server.requests().size() == 8; })); // the first answers came meanwhile
        processEventsUntil([] { return false; }, 500);
        QCOMPARE(vm.name(), QStringLiteral("Salt & Pepper"));
        QCOMPARE(tileIds(vm.appearsOnAlbums()), QStringList{fx.album2Id});
        QCOMPARE(vm.ownAlbums()->rowCount(), 0);
        QCOMPARE(fx.requests("GET", "/Items/" + fx.otherId).size(), 1);
    }

    void actions()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.toneId);
        // Before the lists arrived Play and Shuffle do nothing.
        vm->playTopTracks();
        vm->shuffleTopTracks();
        QVERIFY(fx.queueIds().isEmpty());
        await(vm->loadAndWait());

        vm->playTopTracks();
        QCOMPARE(fx.queueIds(), trackIds(vm->topTracks()));
        QCOMPARE(fx.currentId(), fx.albumTrackIds.at(2));
        vm->shuffleTopTracks();
        QStringList shuffled = fx.queueIds();
        QStringList sorted = trackIds(vm->topTracks());
        std::sort(shuffled.begin(), shuffled.end());
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(shuffled, sorted);

        // A tile opens its album on the router on screen, and nothing without one.
        vm->openAlbum(fx.albumId);
        QCOMPARE(fx.pathIds(), QStringList{fx.albumId});
        fx.userCtx->setCurrentRouter(nullptr);
        vm->openAlbum(fx.album2Id);
        QCOMPARE(fx.pathIds(), QStringList{fx.albumId});

        // An artist with nothing: loaded, empty; Play does nothing, Instant Mix still asks.
        auto nobody = pageFor(fx, fx.nobodyId);
        await(nobody->loadAndWait());
        QVERIFY(nobody->isLoaded());
        const QStringList before = fx.queueIds();
        nobody->playTopTracks();
        nobody->shuffleTopTracks();
        QCOMPARE(fx.queueIds(), before);
        nobody->startInstantMix();
        QVERIFY(waitUntil([&] { return fx.requests("GET", "/Items/" + fx.nobodyId + "/InstantMix").size() == 1; }));
    }
};

LIRRA_TEST_CLASS(ArtistPageTest)
#include "tst_artistpage.moc"
