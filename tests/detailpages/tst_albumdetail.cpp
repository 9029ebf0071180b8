// The album page's view model against the stand-in server over loopback: the one track query,
// disc sections in disc and track order while playback keeps the server's order, the focused
// track's row, the header's texts, the empty and failed loads, the toolbar menu, the favourite
// flag (back when the server refuses; only an accepted mark downloads), the artist and genre
// links.

#include "DetailFixture.h"

#include "common/StdoutCapture.h"
#include "common/TestMain.h"

#include "pages/detail/AlbumDetailPageViewModel.h"

#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::detail;
using components::waitUntil;

namespace {

std::unique_ptr<AlbumDetailPageViewModel> pageFor(DetailFixture &fx, const QString &albumId, const QString &trackId = {})
{
    auto vm = std::make_unique<AlbumDetailPageViewModel>();
    vm->setUserContext(fx.userCtx.get());
    const AlbumMetadata album = fx.album(albumId);
    vm->setRoute(trackId.isEmpty() ? QVariant::fromValue(Route(album))
                                   : QVariant::fromValue(Route(AlbumTrackRoute{album, trackId})));
    return vm;
}

QStringList rowIds(AlbumTrackListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->trackIdAt(i);
    return out;
}

QStringList column(AlbumTrackListModel *model, int role)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->data(model->index(i), role).toString();
    return out;
}

QStringList menuActions(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &e : entries) {
        const QVariantMap m = e.toMap();
        out << (m.value("kind") == "divider" ? QStringLiteral("-") : m.value("action").toString());
    }
    return out;
}

TrackMetadata track(const QString &id, std::optional<qint64> disc, std::optional<qint64> number)
{
    TrackMetadata t;
    t.raw.Id = id;
    t.raw.ParentIndexNumber = disc;
    t.raw.IndexNumber = number;
    return t;
}

} // namespace

class AlbumDetailTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void discGroups_data()
    {
        QTest::addColumn<QList<TrackMetadata>>("tracks");
        QTest::addColumn<QStringList>("groups"); // "disc:id,id"
        QTest::newRow("none") << QList<TrackMetadata>{} << QStringList{};
        QTest::newRow("one disc keeps numbers in order")
            << QList<TrackMetadata>{track("b", 1, 2), track("a", 1, 1)} << QStringList{"1:a,b"};
        QTest::newRow("no disc number is disc 1")
            << QList<TrackMetadata>{track("x", 2, 1), track("y", {}, 1)} << QStringList{"1:y", "2:x"};
        QTest::newRow("discs 1 and 3") << QList<TrackMetadata>{track("c", 3, 1), track("a", 1, 1)}
                                       << QStringList{"1:a", "3:c"};
        QTest::newRow("no track number first, ties keep the server's order")
            << QList<TrackMetadata>{track("t2", 1, 2), track("u", 1, {}), track("t1", 1, 1), track("t1b", 1, 1)}
            << QStringList{"1:u,t1,t1b,t2"};
    }
    void discGroups()
    {
        QFETCH(QList<TrackMetadata>, tracks);
        QFETCH(QStringList, groups);
        QStringList got;
        for (const auto &g : AlbumTrackListModel::discGroups(tracks)) {
            QStringList ids;
            for (const TrackMetadata &t : g.tracks)
                ids << t.raw.Id;
            got << QString::number(g.disc) + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
        QCOMPARE(got, groups);
    }

    // One request for all the tracks; rows in disc sections; every play uses the server's order.
    void loadsTheTracksInDiscSections()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.twoSidesId);
        vm->playAll(); // before the tracks arrived: nothing
        QVERIFY(fx.queueIds().isEmpty());
        await(vm->loadAndWait());
        QVERIFY(vm->isLoaded());
        QCOMPARE(fx.queries("/Items"), (QList<Query>{{{"userId", fx.userId},
                                                      {"Fields", "MediaStreams"},
                                                      {"ParentId", fx.twoSidesId},
                                                      {"SortBy", "SortName"}}}));
        QCOMPARE(vm->tracks()->discCount(), 2);
        QCOMPARE(rowIds(vm->tracks()), fx.twoSidesShown);
        QCOMPARE(column(vm->tracks(), AlbumTrackListModel::DiscTitleRole),
                 (QStringList{"Disc 1", "Disc 1", "Disc 1", "Disc 2", "Disc 2"}));
        QCOMPARE(vm->tracks()->footerText(), QStringLiteral("5 songs, 5 minutes"));

        // A row of disc 2 plays the album in the server's order from that track.
        vm->tracks()->handleTap(3); // B1
        QCOMPARE(fx.queueIds(), fx.twoSidesServerOrder);
        QCOMPARE(fx.currentId(), fx.twoSidesShown.at(3));
        vm->playAll();
        QCOMPARE(fx.queueIds(), fx.twoSidesServerOrder);
        QCOMPARE(fx.currentId(), fx.twoSidesServerOrder.first());
        vm->shuffleAll();
        QStringList shuffled = fx.queueIds(), all = fx.twoSidesServerOrder;
        std::sort(shuffled.begin(), shuffled.end());
        std::sort(all.begin(), all.end());
        QCOMPARE(shuffled, all);

        // Loaded once: never fetched again.
        fx.server.clearRequests();
        await(vm->loadAndWait());
        QVERIFY(fx.server.requests().isEmpty());
    }

    void aSingleDiscKeepsTheServersOrder()
    {
        DetailFixture fx;
        fx.server.library().mutableItem(fx.albumTrackIds.at(0))->sortKey = QStringLiteral("z");
        auto vm = pageFor(fx, fx.albumId);
        await(vm->loadAndWait());
        QCOMPARE(vm->tracks()->discCount(), 1);
        QCOMPARE(rowIds(vm->tracks()), (QStringList{fx.albumTrackIds.at(1), fx.albumTrackIds.at(2), fx.albumTrackIds.at(0)}));
    }

    void anEmptyAlbum()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.emptyAlbumId);
        await(vm->loadAndWait());
        QVERIFY(vm->isLoaded());
        QCOMPARE(vm->tracks()->rowCount(), 0);
        QCOMPARE(vm->tracks()->discCount(), 0);
        QCOMPARE(vm->tracks()->footerText(), QStringLiteral("0 songs"));
        vm->playAll();
        vm->shuffleAll();
        vm->playNext();
        vm->playLater();
        QVERIFY(fx.queueIds().isEmpty());
    }

    void aFailedLoadShowsWhyAndTriesAgain()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.albumId);
        fx.server.script("GET", QStringLiteral("/Items"), standin::Response::empty(500), 1);
        QStringList printed;
        {
            StdoutCapture out;
            await(vm->loadAndWait());
            printed = out.lines();
        }
        QVERIFY(!vm->isLoaded());
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(printed.size(), 1);
        await(vm->loadAndWait());
        QVERIFY(vm->isLoaded());
        QVERIFY(vm->errorText().isEmpty());
        QCOMPARE(vm->tracks()->rowCount(), 3);
    }

    void focusedTrack_data()
    {
        QTest::addColumn<int>("track"); // index into the shown order; -1 an id the album lacks
        QTest::newRow("disc 2's first") << 3;
        QTest::newRow("the track without a disc") << 0;
        QTest::newRow("not on the album") << -1;
    }
    void focusedTrack()
    {
        QFETCH(int, track);
        DetailFixture fx;
        const QString id = track < 0 ? fx.albumTrackIds.first() : fx.twoSidesShown.at(track);
        auto vm = pageFor(fx, fx.twoSidesId, id);
        QCOMPARE(vm->focusedTrackId(), id);
        QCOMPARE(vm->focusRow(), -1);
        await(vm->loadAndWait());
        QCOMPARE(vm->focusRow(), track);
    }

    void header_data()
    {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("albumArtists");
        QTest::addColumn<QString>("genreText");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<bool>("artistLink");
        QTest::newRow("one genre, a year") << QStringList{"Rock"} << 1997 << true << "Rock" << "1997" << true;
        QTest::newRow("more genres: +") << QStringList{"Rock", "Blues"} << 0 << true << "Rock+" << "" << true;
        QTest::newRow("a year alone") << QStringList{} << 2020 << false << "" << "2020" << false;
    }
    void header()
    {
        QFETCH(QStringList, genres);
        QFETCH(int, year);
        QFETCH(bool, albumArtists);
        QFETCH(QString, genreText);
        QFETCH(QString, yearText);
        QFETCH(bool, artistLink);
        AlbumMetadata album;
        album.raw.Id = QStringLiteral("al");
        album.raw.AlbumArtist = QStringLiteral("Someone");
        if (!genres.isEmpty())
            album.raw.Genres = genres;
        if (year)
            album.raw.ProductionYear = year;
        if (albumArtists)
            album.raw.AlbumArtists = QList<NameGuidPair>{{QStringLiteral("Someone"), QStringLiteral("ar")}};
        AlbumDetailPageViewModel vm;
        vm.setAlbum(album);
        QCOMPARE(vm.title(), QStringLiteral("Unknown"));
        QCOMPARE(vm.artistText(), QStringLiteral("Someone"));
        QCOMPARE(vm.genreText(), genreText);
        QCOMPARE(vm.yearText(), yearText);
        QCOMPARE(vm.hasArtistLink(), artistLink);
        // Without album artists the menu starts with Play Next and has one divider.
        const QStringList menu = menuActions(vm.menuEntries());
        const QStringList rest{"playNext", "playLater", "instantMix", "-", "favorite", "download"};
        QCOMPARE(menu, artistLink ? (QStringList{"goToArtist", "-"} + rest) : rest);
    }

    void favorite_data()
    {
        QTest::addColumn<bool>("serverRefuses");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void favorite()
    {
        QFETCH(bool, serverRefuses);
        DetailFixture fx;
        fx.setSetting(QStringLiteral("offline.autodownload.favorited.album"), true);
        auto vm = pageFor(fx, fx.albumId);
        await(vm->loadAndWait());
        QVERIFY(!vm->isFavorite());
        if (serverRefuses)
            fx.server.injectFault(QStringLiteral("/UserFavoriteItems"), standin::Fault::withStatus(500));
        fx.server.clearRequests();
        vm->trigger(QStringLiteral("favorite"));
        QVERIFY(vm->isFavorite()); // at once
        QCOMPARE(menuActions(vm->menuEntries()).at(6), QStringLiteral("favorite"));
        QCOMPARE(vm->menuEntries().at(6).toMap().value("title").toString(), QStringLiteral("Unfavorite"));
        QVERIFY(waitUntil([&] { return !fx.requests("POST", "/UserFavoriteItems/" + fx.albumId).isEmpty(); }));
        if (serverRefuses) {
            QTRY_VERIFY(!vm->isFavorite());
            processEventsUntil([] { return false; }, 300);
            QVERIFY(fx.queries("/Items").isEmpty()); // no download's track list
        } else {
            // The download asks for the album's tracks on the store's client, then each track.
            QVERIFY(waitUntil([&] { return !fx.queries("/Items").isEmpty(); }));
            QVERIFY(fx.server.library().isFavorite(fx.userId, fx.albumId));
            QVERIFY(vm->isFavorite());
            QVERIFY(waitUntil([&] {
                for (const QString &id : fx.albumTrackIds)
                    if (fx.store->downloadStatus(id).kind() != DownloadStatus::Kind::completed)
                        return false;
                return true;
            }, 20000));
        }
    }

    void artistAndGenreLinks()
    {
        DetailFixture fx;
        auto vm = pageFor(fx, fx.twoSidesId);
        await(vm->openArtistAndWait());
        QCOMPARE(fx.pathIds(), QStringList{fx.toneId});
        QCOMPARE(fx.requests("GET", "/Items/" + fx.toneId).size(), 1);

        await(vm->openGenreAndWait());
        QCOMPARE(fx.pathIds(), (QStringList{fx.toneId, fx.server.library().genreId("Rock")}));
        const auto genres = fx.queries("/Genres");
        QCOMPARE(genres.size(), 1);
        QCOMPARE(genres.first(), (Query{{"EnableImageTypes", "Primary"},
                                        {"Fields", "PrimaryImageAspectRatio,SortName"},
                                        {"ImageTypeLimit", "1"},
                                        {"Limit", "5"},
                                        {"ParentId", fx.viewId},
                                        {"searchTerm", "Rock"}}));

        // A failed lookup opens nothing and is printed.
        fx.server.injectFault(QStringLiteral("/Items/") + fx.toneId, standin::Fault::withStatus(500));
        QStringList printed;
        {
            StdoutCapture out;
            await(vm->openArtistAndWait());
            printed = out.lines();
        }
        QCOMPARE(printed.size(), 1);
        QCOMPARE(fx.pathIds().size(), 2);
        // Without a router nothing opens.
        fx.server.clearFaults();
        fx.userCtx->setCurrentRouter(nullptr);
        await(vm->openArtistAndWait());
        QCOMPARE(fx.pathIds().size(), 2);
    }
};

LIRRA_TEST_CLASS(AlbumDetailTest)
#include "tst_albumdetail.moc"
