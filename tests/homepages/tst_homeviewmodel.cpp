// The home page's view model against the stand-in server: the five requests, exactly and in
// order; what each section holds; the empty state only when every section answered empty, a
// failed section's own error; the two shuffle buttons; tiles that open their page.

#include "HomeFixture.h"
#include "common/TestMain.h"

#include "pages/detail/HomePageViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::homepages;

namespace {

using VM = HomePageViewModel;

std::unique_ptr<VM> homeFor(HomeFixture &fx)
{
    auto vm = std::make_unique<VM>();
    vm->setUserContext(fx.userCtx.get());
    return vm;
}

QStringList tileIds(TileListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->idAt(i);
    return out;
}

QStringList trackIds(TrackListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->trackIdAt(i);
    return out;
}

// Which request of a load a predicate picks, by section.
bool isSection(const standin::RecordedRequest &r, int section)
{
    if (r.path != QLatin1String("/Items"))
        return false;
    switch (section) {
    case VM::NewAlbums:
        return hasItem(r, QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum"))
               && !hasItem(r, QStringLiteral("Filters"), QStringLiteral("IsFavorite"));
    case VM::RecentlyPlayed:
        return hasItem(r, QStringLiteral("SortBy"), QStringLiteral("DatePlayed,SortName"));
    case VM::FrequentlyPlayed:
        return hasItem(r, QStringLiteral("SortBy"), QStringLiteral("PlayCount,SortName"));
    case VM::FavoriteAlbums:
        return hasItem(r, QStringLiteral("Filters"), QStringLiteral("IsFavorite"));
    case VM::RecentPlaylists:
        return hasItem(r, QStringLiteral("MediaTypes"), QStringLiteral("Audio,Unknown"));
    }
    return false;
}

} // namespace

class HomeViewModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sendsTheFiveRequestsInOrder()
    {
        HomeFixture fx;
        auto vm = homeFor(fx);
        fx.server.clearRequests();
        await(vm->loadAndWait());

        const QString user = QStringLiteral("/Items?userId=") + fx.userId;
        const QString lib = fx.viewId;
        const QStringList sent = fx.describedRequests();
        QCOMPARE(sent.size(), 6);
        QCOMPARE(sent.at(0), user + QStringLiteral("&EnableImageTypes=Primary,Backdrop,Banner,Thumb&IncludeItemTypes=MusicAlbum"
                                                   "&Fields=PrimaryImageAspectRatio,DateCreated,Genres,SortName&Limit=20"
                                                   "&ParentId=%1&Recursive=true&SortBy=DateCreated,SortName"
                                                   "&SortOrder=Descending&StartIndex=0").arg(lib));
        QCOMPARE(sent.at(1), user + QStringLiteral("&EnableImageTypes=Primary&Fields=ParentId,MediaStreams&ImageTypeLimit=1"
                                                   "&Limit=30&IncludeItemTypes=Audio&ParentId=%1&Recursive=true"
                                                   "&SortBy=DatePlayed,SortName&SortOrder=Descending&StartIndex=0").arg(lib));
        QCOMPARE(sent.at(2), user + QStringLiteral("&EnableImageTypes=Primary&Fields=ParentId,MediaStreams&ImageTypeLimit=1"
                                                   "&Limit=30&IncludeItemTypes=Audio&ParentId=%1&Recursive=true"
                                                   "&SortBy=PlayCount,SortName&SortOrder=Descending&StartIndex=0").arg(lib));
        QCOMPARE(sent.at(3), user + QStringLiteral("&EnableImageTypes=Primary,Backdrop,Banner,Thumb&IncludeItemTypes=MusicAlbum"
                                                   "&Fields=PrimaryImageAspectRatio,Genres,SortName&Filters=IsFavorite"
                                                   "&Limit=20&ParentId=%1&Recursive=true&SortBy=DateCreated,SortName"
                                                   "&SortOrder=Descending&StartIndex=0").arg(lib));
        // The playlists: the user's views first, then the playlists themselves.
        QCOMPARE(sent.at(4), user);
        QVERIFY2(sent.at(5).startsWith(user + QStringLiteral("&Fields=PrimaryImageAspectRatio,SortName,Path,ChildCount,"
                                                             "MediaSourceCount,PrimaryImageAspectRatio&ImageTypeLimit=1"
                                                             "&Limit=20&MediaTypes=Audio,Unknown&ParentId=")),
                 qPrintable(sent.at(5)));
        QVERIFY(sent.at(5).endsWith(QStringLiteral("&SortBy=DateCreated,SortName&SortOrder=Descending&StartIndex=0")));

        // Each section holds the server's answer in its order.
        QCOMPARE(tileIds(vm->newAlbums()), (QStringList{fx.plusAlbumId, fx.album2Id, fx.albumId}));
        QCOMPARE(tileIds(vm->favoriteAlbums()), QStringList{fx.albumId});
        QCOMPARE(trackIds(vm->frequentlyPlayedTracks()).mid(0, 2), (QStringList{fx.albumTrackIds.at(1), fx.soloTrackId}));
        QCOMPARE(vm->recentPlayedTracks()->count(), 5); // no played filter: the first 30 songs
        QCOMPARE(trackIds(vm->recentPlayedTracks()).first(), fx.soloTrackId);
        QCOMPARE(tileIds(vm->recentPlaylists()).size(), 2);
        // Album tiles name the album artist.
        QCOMPARE(vm->newAlbums()->data(vm->newAlbums()->index(2), TileListModel::SubtitleRole).toString(),
                 QStringLiteral("The Tones"));
        QCOMPARE(vm->newAlbums()->data(vm->newAlbums()->index(2), TileListModel::IsFavoriteRole).toBool(), true);
        QVERIFY(!vm->isEmpty());
        QCOMPARE(vm->sectionErrors(), QStringList(5, QString()));
    }

    // The empty state: New Albums and Recent Playlists both answered, both empty.
    void emptyStateAndFailedSections_data()
    {
        QTest::addColumn<bool>("emptyLibrary");
        QTest::addColumn<int>("failing"); // a section whose request fails, or -1
        QTest::addColumn<bool>("isEmpty");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("empty library") << true << -1 << true << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("empty library, new albums fail") << true << int(VM::NewAlbums) << false << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("empty library, playlists fail") << true << int(VM::RecentPlaylists) << false << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("frequently played fails") << false << int(VM::FrequentlyPlayed) << false << QList<int>{3, 5, 0, 1, 2};
        QTest::newRow("favourite albums fail") << false << int(VM::FavoriteAlbums) << false << QList<int>{3, 5, 5, 0, 2};
    }
    void emptyStateAndFailedSections()
    {
        QFETCH(bool, emptyLibrary);
        QFETCH(int, failing);
        QFETCH(bool, isEmpty);
        QFETCH(QList<int>, counts);
        HomeFixture fx;
        if (emptyLibrary) {
            // The session's library becomes a view with nothing in it.
            const QString bare = fx.server.library().addView(QStringLiteral("Bare"), QStringLiteral("music"));
            fx.userCtx = std::make_unique<UserContext>(bare, *fx.client, fx.store,
                                                       UserContext::Options{fx.engine.get(), fx.settingsFile()});
            QStringList playlists;
            for (const auto &e : fx.server.library().items())
                if (e.kind == standin::ItemKind::Playlist)
                    playlists << e.id;
            for (const QString &id : playlists)
                fx.server.library().removeItem(id);
        }
        if (failing >= 0)
            fx.faultWhen([failing](const standin::RecordedRequest &r) { return isSection(r, failing); },
                         standin::Fault::withStatus(500));
        auto vm = homeFor(fx);
        QSignalSpy changed(vm.get(), &VM::sectionsChanged);
        await(vm->loadAndWait());
        QCOMPARE(changed.size(), 1); // all sections at once
        QCOMPARE(vm->isEmpty(), isEmpty);
        const QList<int> got{vm->newAlbums()->count(), vm->recentPlayedTracks()->count(),
                             vm->frequentlyPlayedTracks()->count(), vm->favoriteAlbums()->count(),
                             vm->recentPlaylists()->count()};
        QCOMPARE(got, counts);
        for (int s = 0; s < VM::sectionCount; ++s)
            QCOMPARE(vm->sectionErrors().at(s).isEmpty(), s != failing);
    }

    // Played songs do not make a library: without albums and playlists the page is empty, while
    // a section that failed keeps its error.
    void playedSongsWithoutAlbumsOrPlaylistsIsEmpty()
    {
        HomeFixture fx;
        QStringList playlists;
        for (const auto &e : fx.server.library().items())
            if (e.kind == standin::ItemKind::Playlist)
                playlists << e.id;
        for (const QString &id : playlists)
            fx.server.library().removeItem(id);
        fx.faultWhen([](const standin::RecordedRequest &r) { return isSection(r, VM::NewAlbums); },
                     standin::Fault::withStatus(200, R"({"Items":[],"TotalRecordCount":0,"StartIndex":0})",
                                                "application/json"));
        fx.faultWhen([](const standin::RecordedRequest &r) { return isSection(r, VM::FrequentlyPlayed); },
                     standin::Fault::withStatus(500));
        auto vm = homeFor(fx);
        await(vm->loadAndWait());
        QVERIFY(vm->isEmpty());
        QVERIFY(vm->recentPlayedTracks()->count() > 0);
        QCOMPARE(vm->newAlbums()->count(), 0);
        QCOMPARE(vm->recentPlaylists()->count(), 0);
        QVERIFY(!vm->sectionErrors().at(VM::FrequentlyPlayed).isEmpty());
        QVERIFY(vm->sectionErrors().at(VM::RecentlyPlayed).isEmpty());
    }

    void aFilledSectionThatFailsLaterEmptiesWithItsError()
    {
        HomeFixture fx;
        auto vm = homeFor(fx);
        await(vm->loadAndWait());
        QCOMPARE(vm->favoriteAlbums()->count(), 1);
        fx.faultWhen([](const standin::RecordedRequest &r) { return isSection(r, VM::FavoriteAlbums); },
                     standin::Fault::withStatus(503));
        await(vm->loadAndWait());
        QCOMPARE(vm->favoriteAlbums()->count(), 0);
        QVERIFY(!vm->sectionErrors().at(VM::FavoriteAlbums).isEmpty());
        QCOMPARE(vm->newAlbums()->count(), 3);
        // The next load that answers brings it back and clears the error.
        await(vm->loadAndWait());
        QCOMPARE(vm->favoriteAlbums()->count(), 1);
        QVERIFY(vm->sectionErrors().at(VM::FavoriteAlbums).isEmpty());
    }

    void shuffleButtonsPlayTheirSongs()
    {
        HomeFixture fx;
        auto vm = homeFor(fx);
        fx.server.clearRequests();
        vm->shuffleAll();
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 5; }));
        const auto all = fx.requests("GET", QStringLiteral("/Items"));
        QCOMPARE(all.size(), 1);
        QCOMPARE(described(all.first()),
                 QStringLiteral("/Items?userId=%1&EnableImageTypes=Primary&Fields=ParentId,MediaStreams&ImageTypeLimit=1"
                                "&Limit=100&IncludeItemTypes=Audio&ParentId=%2&Recursive=true&SortBy=Random,SortName"
                                "&SortOrder=Ascending&StartIndex=0")
                     .arg(fx.userId, fx.viewId));
        QStringList queued = fx.queueIds();
        queued.sort();
        QStringList every = fx.albumTrackIds + QStringList{fx.soloTrackId, fx.plusTrackId};
        every.sort();
        QCOMPARE(queued, every);

        // Favourites: the server's random order, played as received.
        fx.server.library().setFavorite(fx.userId, fx.soloTrackId, true);
        fx.server.clearRequests();
        vm->shuffleFavorites();
        QVERIFY(waitUntil([&] { return fx.queueIds() == QStringList{fx.soloTrackId}; }));
        const auto favs = fx.requests("GET", QStringLiteral("/Items"));
        QCOMPARE(favs.size(), 1);
        QVERIFY(hasItem(favs.first(), QStringLiteral("Filters"), QStringLiteral("IsFavorite")));
        QVERIFY(hasItem(favs.first(), QStringLiteral("SortBy"), QStringLiteral("Random")));
        QVERIFY(hasItem(favs.first(), QStringLiteral("Limit"), QStringLiteral("100")));
    }

    void tilesOpenTheirPages()
    {
        HomeFixture fx;
        auto vm = homeFor(fx);
        await(vm->loadAndWait());
        vm->open(VM::NewAlbums, 2);
        vm->open(VM::RecentPlaylists, 0);
        vm->open(VM::FavoriteAlbums, 5); // no such tile
        QCOMPARE(fx.routeNames(), (QStringList{QStringLiteral("AlbumDetailPage"), QStringLiteral("PlayListPage")}));
        QCOMPARE(std::get<AlbumMetadata>(fx.router.path().first()).raw.Id, fx.albumId);
        // Without a router on screen a click opens nothing.
        fx.userCtx->setCurrentRouter(nullptr);
        vm->open(VM::NewAlbums, 0);
        QCOMPARE(fx.router.depth(), 2);
    }
};

LIRRA_TEST_CLASS(HomeViewModelTest)
#include "tst_homeviewmodel.moc"
