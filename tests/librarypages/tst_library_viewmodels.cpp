// The list page view models against the stand-in server over loopback: the exact query of each
// page and setting, paging to the end (the short last page, a full last page, a failed further
// page asked again), a sort change during a fetch (kept, never mixed with the older order),
// empty states, the artists' eager load with its index, and deleting a playlist (the tile goes
// only after the server agreed).

#include "PagesFixture.h"
#include "common/StdoutCapture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "pages/library/AlbumArtistsPageViewModel.h"
#include "pages/library/AlbumGridViewModel.h"
#include "pages/library/AllPlaylistsPageViewModel.h"
#include "pages/library/CollectionDetailViewModel.h"
#include "pages/library/CollectionsPageViewModel.h"
#include "pages/library/GenreDetailViewModel.h"
#include "pages/library/GenresPageViewModel.h"
#include "session/Routes.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::pages;
using State = PagedListViewModel::State;

namespace {

bool settled(const PagedListViewModel &vm)
{
    return vm.state() == State::success || vm.state() == State::error;
}

// Loads and waits for the end of the load (and of any load it left waiting).
bool loadAndSettle(PagedListViewModel &vm)
{
    vm.load();
    return waitUntil([&] { return settled(vm) && !vm.loaderBase().isFetching(); });
}

// Shows the last row until no further page is asked for.
void scrollToEnd(PagedListViewModel &vm, int viewRowOffset = 0)
{
    for (int guard = 0; guard < 50; ++guard) {
        if (vm.loaderBase().fetchedAllData())
            return;
        vm.rowAppeared(vm.count() - 1 + viewRowOffset);
        QVERIFY(waitUntil([&] { return settled(vm) && !vm.loaderBase().isFetching(); }));
        if (vm.state() == State::error)
            return;
    }
}

// The page's list model checked by QAbstractItemModelTester while the returned tester lives.
std::unique_ptr<QAbstractItemModelTester> testedModel(PagedListViewModel &vm)
{
    QAbstractItemModel *model = nullptr;
    if (auto *rows = dynamic_cast<LibraryRowsViewModel *>(&vm))
        model = rows->rows();
    else if (auto *tiles = dynamic_cast<AlbumTilesViewModel *>(&vm))
        model = tiles->tiles();
    else if (auto *playlists = dynamic_cast<AllPlaylistsPageViewModel *>(&vm))
        model = playlists->tiles();
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

QStringList startIndexes(const QList<Query> &queries)
{
    QStringList out;
    for (const Query &q : queries)
        out << PagesFixture::value(q, QStringLiteral("StartIndex"));
    return out;
}

} // namespace

class LibraryViewModelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void albumQueryFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<bool>("favorites");
        QTest::addColumn<QString>("sortKeys");
        QTest::newRow("defaults") << QString() << QString() << false << "DateCreated,SortName";
        QTest::newRow("name ascending") << "Name" << "Ascending" << false << "SortName";
        QTest::newRow("released") << "DateReleased" << "Ascending" << false << "ProductionYear,PremiereDate,SortName";
        QTest::newRow("artist, favourites") << "AlbumArtist" << "Descending" << true << "AlbumArtist,SortName";
        QTest::newRow("random") << "Random" << "Ascending" << false << "Random,SortName";
    }
    void albumQueryFollowsTheSettings()
    {
        QFETCH(QString, sortBy);
        QFETCH(QString, sortOrder);
        QFETCH(bool, favorites);
        QFETCH(QString, sortKeys);
        PagesFixture fx;
        if (!sortBy.isEmpty()) {
            LocalStorage storage(fx.settingsFile());
            storage.setSettingText(QStringLiteral("albumSortBy"), sortBy);
            storage.setSettingText(QStringLiteral("albumSortOrder"), sortOrder);
            storage.setSettingBool(QStringLiteral("albumFilterFavorites"), favorites);
        }
        AlbumGridViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QCOMPARE(vm.subtitle(), QStringLiteral("-"));
        QVERIFY(loadAndSettle(vm));

        const auto queries = fx.queries(QStringLiteral("/Items"));
        QCOMPARE(queries.size(), 1);
        Query expected{{"userId", fx.userId},
                       {"EnableImageTypes", "Primary,Backdrop,Banner,Thumb"},
                       {"IncludeItemTypes", "MusicAlbum"},
                       {"Fields", "PrimaryImageAspectRatio,DateCreated,Genres,SortName"},
                       {"Limit", "100"},
                       {"ParentId", fx.viewId},
                       {"Recursive", "true"},
                       {"SortBy", sortKeys},
                       {"SortOrder", sortBy.isEmpty() ? QStringLiteral("Descending") : sortOrder},
                       {"StartIndex", "0"}};
        if (favorites)
            expected.append(QPair<QString, QString>("Filters", "IsFavorite"));
        QCOMPARE(queries.first(), expected);
        if (!favorites)
            QCOMPARE(vm.subtitle(), QStringLiteral("2 albums"));
    }

    // The other pages' requests, each as the server receives it.
    void listQueries_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("collections") << "collections";
        QTest::newRow("genres") << "genres";
        QTest::newRow("collection albums") << "collection";
        QTest::newRow("genre albums") << "genre";
        QTest::newRow("artists") << "artists";
        QTest::newRow("artists, favourites, random, descending") << "artistsFiltered";
        QTest::newRow("playlists by date, descending") << "playlists";
    }
    void listQueries()
    {
        QFETCH(QString, page);
        PagesFixture fx;
        auto &lib = fx.server.library();
        const QString collectionId = lib.addCollection(QStringLiteral("Box"), {fx.albumId});
        lib.addAlbum(fx.viewId, QStringLiteral("Rocker"), {fx.toneId}, 2001, {QStringLiteral("Rock")});
        const QString genreId = lib.genreId(QStringLiteral("Rock"));
        std::unique_ptr<PagedListViewModel> vm;
        QString path = QStringLiteral("/Items");
        Query expected;
        if (page == "collections") {
            vm = std::make_unique<CollectionsPageViewModel>();
            expected = {{"userId", fx.userId}, {"EnableImageTypes", "Primary"},
                        {"Fields", "PrimaryImageAspectRatio,SortName,ChildCount"}, {"ImageTypeLimit", "1"},
                        {"IncludeItemTypes", "BoxSet"}, {"Limit", "100"}, {"Recursive", "true"},
                        {"SortBy", "SortName"}, {"SortOrder", "Ascending"}, {"StartIndex", "0"}};
        } else if (page == "genres") {
            vm = std::make_unique<GenresPageViewModel>();
            path = QStringLiteral("/Genres");
            expected = {{"EnableImageTypes", "Primary"}, {"Fields", "PrimaryImageAspectRatio,SortName"},
                        {"ImageTypeLimit", "1"}, {"Limit", "100"}, {"ParentId", fx.viewId},
                        {"SortBy", "SortName"}, {"SortOrder", "Ascending"}, {"StartIndex", "0"}};
        } else if (page == "collection") {
            auto detail = std::make_unique<CollectionDetailViewModel>();
            detail->setRoute(QVariant::fromValue(Route(CollectionMetadata{fx.item(collectionId)})));
            vm = std::move(detail);
            expected = {{"userId", fx.userId}, {"EnableImageTypes", "Primary,Backdrop,Banner,Thumb"},
                        {"Fields", "PrimaryImageAspectRatio,DateCreated,Genres,SortName"},
                        {"IncludeItemTypes", "MusicAlbum"}, {"Limit", "100"}, {"ParentId", collectionId},
                        {"Recursive", "true"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
                        {"StartIndex", "0"}};
        } else if (page == "genre") {
            auto detail = std::make_unique<GenreDetailViewModel>();
            BaseItemDto genre;
            genre.Id = genreId;
            genre.Name = QStringLiteral("Rock");
            detail->setRoute(QVariant::fromValue(Route(GenreMetadata{genre})));
            vm = std::move(detail);
            expected = {{"userId", fx.userId}, {"EnableImageTypes", "Primary,Backdrop,Banner,Thumb"},
                        {"Fields", "PrimaryImageAspectRatio,DateCreated,Genres,SortName"}, {"GenreIds", genreId},
                        {"IncludeItemTypes", "MusicAlbum"}, {"Limit", "100"}, {"ParentId", fx.viewId},
                        {"Recursive", "true"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
                        {"StartIndex", "0"}};
        } else if (page.startsWith("artists")) {
            const bool filtered = page == "artistsFiltered";
            if (filtered) {
                LocalStorage storage(fx.settingsFile());
                storage.setSettingText(QStringLiteral("artistSortBy"), QStringLiteral("Random"));
                storage.setSettingText(QStringLiteral("artistSortOrder"), QStringLiteral("Descending"));
                storage.setSettingBool(QStringLiteral("artistFilterFavorites"), true);
                lib.setFavorite(fx.userId, fx.toneId, true);
            }
            vm = std::make_unique<AlbumArtistsPageViewModel>();
            path = QStringLiteral("/Artists/AlbumArtists");
            expected = {{"EnableImageTypes", "Primary,Backdrop,Banner,Thumb"}, {"Fields", "PrimaryImageAspectRatio,SortName"},
                        {"ImageTypeLimit", "1"}, {"Limit", "100"}, {"MediaTypes", "Audio"}, {"ParentId", fx.viewId},
                        {"Recursive", "true"}, {"SortBy", filtered ? "Random,SortName" : "SortName"},
                        {"SortOrder", filtered ? "Descending" : "Ascending"}, {"StartIndex", "0"}, {"userId", fx.userId}};
            if (filtered)
                expected.append(QPair<QString, QString>("isFavorite", "true"));
        } else {
            LocalStorage storage(fx.settingsFile());
            storage.setSettingText(QStringLiteral("playlistSortBy"), QStringLiteral("DateAdded"));
            storage.setSettingText(QStringLiteral("playlistSortOrder"), QStringLiteral("Descending"));
            vm = std::make_unique<AllPlaylistsPageViewModel>();
            expected = {{"userId", fx.userId},
                        {"Fields", "PrimaryImageAspectRatio,SortName,Path,ChildCount,MediaSourceCount,PrimaryImageAspectRatio"},
                        {"ImageTypeLimit", "1"}, {"Limit", "100"}, {"MediaTypes", "Audio,Unknown"},
                        {"ParentId", fx.server.library().viewOfKind(QStringLiteral("playlists"))},
                        {"SortBy", "DateCreated,SortName"}, {"SortOrder", "Descending"}, {"StartIndex", "0"}};
        }
        const auto tester = testedModel(*vm);
        vm->setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(*vm));
        QCOMPARE(vm->state(), State::success);
        auto queries = fx.queries(path);
        if (page == "playlists")
            queries.removeFirst(); // the user's views, to find the playlists folder
        QCOMPARE(queries.size(), 1);
        QCOMPARE(queries.first(), expected);
        QVERIFY(vm->count() > 0);
    }

    // Pages at 0, 100, 200 ...; only a short page ends the paging (a full page asks once more),
    // whatever total the server claims: one lower than the albums there are does not stop it.
    void pagesToTheEnd_data()
    {
        QTest::addColumn<int>("albums");
        QTest::addColumn<int>("totalShortBy");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("99") << 99 << 0 << QStringList{"0"};
        QTest::newRow("exactly 100") << 100 << 0 << QStringList{"0", "100"};
        QTest::newRow("exactly 200") << 200 << 0 << QStringList{"0", "100", "200"};
        QTest::newRow("250") << 250 << 0 << QStringList{"0", "100", "200"};
        QTest::newRow("250, a total of 100") << 250 << 150 << QStringList{"0", "100", "200"};
    }
    void pagesToTheEnd()
    {
        QFETCH(int, albums);
        QFETCH(int, totalShortBy);
        QFETCH(QStringList, starts);
        PagesFixture fx;
        standin::ServerQuirks quirks;
        quirks.totalRecordCountShortBy = totalShortBy;
        fx.server.library().setQuirks(quirks);
        fx.addAlbums(albums - 2); // the fixture's library holds two
        AlbumGridViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QAbstractItemModelTester tester(vm.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(vm.tiles(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(vm.tiles(), &QAbstractItemModel::modelReset);
        QVERIFY(loadAndSettle(vm));
        scrollToEnd(vm);

        QCOMPARE(startIndexes(fx.queries(QStringLiteral("/Items"))), starts);
        QCOMPARE(vm.count(), albums);
        QCOMPARE(vm.tiles()->rowCount(), albums);
        QCOMPARE(vm.loaderBase().offset(), albums);
        QCOMPARE(vm.state(), State::success);
        QCOMPARE(vm.subtitle(), QStringLiteral("%1 albums").arg(albums - totalShortBy));
        // Each page came as one insertion at the end, never as a reset.
        QCOMPARE(inserted.size(), (albums + 99) / 100);
        QCOMPARE(vm.loaderBase().fetchedAllData(), true);
        QCOMPARE(reset.size(), 0);
        // Only the last row asks: another row coming into view asks for nothing.
        vm.rowAppeared(0);
        QTest::qWait(50);
        QCOMPARE(fx.queries(QStringLiteral("/Items")).size(), starts.size());
    }

    void failedFurtherPageIsAskedAgain()
    {
        PagesFixture fx;
        fx.addAlbums(148);
        CollectionDetailViewModel unused; // a second kind in the same session does not interfere
        AlbumGridViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(vm));
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        vm.rowAppeared(99);
        QVERIFY(waitUntil([&] { return vm.state() == State::error; }));
        QCOMPARE(vm.count(), 100);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().first().toString().startsWith(QStringLiteral("The albums could not be loaded")));
        QVERIFY(!vm.isEmpty());
        vm.rowAppeared(99);
        QVERIFY(waitUntil([&] { return vm.state() == State::success; }));
        QCOMPARE(startIndexes(fx.queries(QStringLiteral("/Items"))), (QStringList{"0", "100", "100"}));
        QCOMPARE(vm.count(), 150);
    }

    // A sort change while a page is fetched is kept: the reload runs when the fetch ends, and
    // the older query's page is dropped, so the grid shows only the new order.
    void sortChangeDuringAFetchIsNotLost()
    {
        PagesFixture fx;
        fx.addAlbums(8);
        LocalStorage(fx.settingsFile()).setSettingText(QStringLiteral("albumSortBy"), QStringLiteral("Name"));
        LocalStorage(fx.settingsFile()).setSettingText(QStringLiteral("albumSortOrder"), QStringLiteral("Ascending"));
        AlbumGridViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::delay(300), 1);
        vm.load();
        QVERIFY(waitUntil([&] { return fx.queries(QStringLiteral("/Items")).size() == 1; }));
        vm.setSortOrderName(QStringLiteral("Descending"));
        QCOMPARE(vm.state(), State::loading);
        QVERIFY(waitUntil([&] { return settled(vm) && !vm.loaderBase().isFetching(); }));

        const auto queries = fx.queries(QStringLiteral("/Items"));
        QCOMPARE(queries.size(), 2);
        QCOMPARE(PagesFixture::value(queries.at(1), QStringLiteral("SortOrder")), QStringLiteral("Descending"));
        QCOMPARE(LocalStorage(fx.settingsFile()).settingText(QStringLiteral("albumSortOrder")), QStringLiteral("Descending"));
        QCOMPARE(vm.tiles()->titleAt(0), QStringLiteral("Sines"));
        QCOMPARE(vm.tiles()->titleAt(vm.tiles()->rowCount() - 1), QStringLiteral("Album 001"));
    }

    // The last row shown while a reload's page is being applied asks for the next page once the
    // reload is done (the view sat at the end of the list as the page landed).
    void lastRowShownDuringAReloadAsksAfterIt()
    {
        PagesFixture fx;
        fx.addAlbums(148);
        AlbumGridViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(vm));
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::delay(200), 1);
        vm.load();
        vm.rowAppeared(99);
        QVERIFY(waitUntil([&] { return fx.queries(QStringLiteral("/Items")).size() == 3 && settled(vm) && !vm.loaderBase().isFetching(); }));
        QCOMPARE(startIndexes(fx.queries(QStringLiteral("/Items"))), (QStringList{"0", "0", "100"}));
        QCOMPARE(vm.count(), 150);
    }

    void emptyStates_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("favourite albums") << "albums" << "No Favorite Albums" << "heart" << "0 albums";
        QTest::newRow("collections") << "collections" << "No Collections" << "square.grid.2x2" << "0 collections";
        QTest::newRow("genres") << "genres" << "No Genres" << "guitars" << "0 genres";
        QTest::newRow("favourite artists") << "artists" << "No Favorite Artists" << "heart" << "0 artists";
        QTest::newRow("empty collection") << "collection" << "No Albums" << "square.stack" << "0 albums";
    }
    void emptyStates()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QString, subtitle);
        PagesFixture fx;
        std::unique_ptr<PagedListViewModel> vm;
        if (page == "albums") {
            fx.setSetting(QStringLiteral("albumFilterFavorites"), true);
            vm = std::make_unique<AlbumGridViewModel>();
        } else if (page == "collections") {
            vm = std::make_unique<CollectionsPageViewModel>();
        } else if (page == "genres") {
            vm = std::make_unique<GenresPageViewModel>();
        } else if (page == "artists") {
            fx.setSetting(QStringLiteral("artistFilterFavorites"), true);
            vm = std::make_unique<AlbumArtistsPageViewModel>();
        } else {
            auto detail = std::make_unique<CollectionDetailViewModel>();
            detail->setRoute(QVariant::fromValue(Route(CollectionMetadata{fx.item(fx.server.library().addCollection("Void", {}))})));
            vm = std::move(detail);
        }
        const auto tester = testedModel(*vm);
        vm->setUserContext(fx.userCtx.get());
        QSignalSpy empty(vm.get(), &PagedListViewModel::isEmptyChanged);
        QVERIFY(!vm->isEmpty());
        QVERIFY(loadAndSettle(*vm));
        QVERIFY(vm->isEmpty());
        QCOMPARE(vm->emptyTitle(), title);
        QCOMPARE(vm->emptySymbol(), symbol);
        QVERIFY(!vm->emptyDescription().isEmpty());
        QCOMPARE(vm->subtitle(), subtitle);
        // A reload hides the empty state while it runs; a failed one does not bring it back.
        fx.server.injectFault(page == "genres" ? QStringLiteral("/Genres") : page == "artists" ? QStringLiteral("/Artists") : QStringLiteral("/Items"),
                              standin::Fault::withStatus(500), 1);
        vm->load();
        QVERIFY(!vm->isEmpty());
        QVERIFY(waitUntil([&] { return vm->state() == State::error; }));
        QVERIFY(!vm->isEmpty());
    }

    void eagerArtistsLoadEverythingAndIndexIt()
    {
        PagesFixture fx;
        fx.addAlbumArtists(1199); // with the fixture's "The Tones": 1200
        fx.setSetting(QStringLiteral("artistEagerLoad"), true);
        AlbumArtistsPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QList<int> counts;
        connect(&vm.loaderBase(), &PagedListLoaderBase::itemsChanged, &vm, [&] { counts << vm.count(); });
        await(vm.loadNow());
        const auto queries = fx.queries(QStringLiteral("/Artists/AlbumArtists"));
        QCOMPARE(startIndexes(queries), (QStringList{"0", "500", "1000"}));
        QCOMPARE(PagesFixture::value(queries.at(2), QStringLiteral("Limit")), QStringLiteral("500"));
        QCOMPARE(counts, (QList<int>{500, 1000, 1200}));
        QCOMPARE(vm.state(), State::success);
        QVERIFY(vm.loaderBase().fetchedAllData());
        QVERIFY(vm.showsIndex());
        QCOMPARE(vm.indexBuckets().keys().size(), 2); // "A" (Artist ...) and "T" (The Tones)
        QCOMPARE(vm.rowForLetter(QStringLiteral("A")), 0);
        QCOMPARE(vm.rowForLetter(QStringLiteral("T")), 1199);
        QCOMPARE(vm.rowForLetter(QStringLiteral("Q")), -1);
        QCOMPARE(vm.indexLetters().first(), QStringLiteral("#"));
        // Nothing more to ask for; Random drops the index.
        vm.rowAppeared(1199);
        QTest::qWait(50);
        QCOMPARE(fx.queries(QStringLiteral("/Artists/AlbumArtists")).size(), 3);
        vm.setSortByName(QStringLiteral("Random"));
        QVERIFY(!vm.showsIndex());
        QVERIFY(waitUntil([&] { return vm.state() == State::success && vm.indexBuckets().isEmpty(); }));
        QVERIFY(!vm.showsIndex());
    }

    void artistSelectionAndNoResults()
    {
        PagesFixture fx;
        AlbumArtistsPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(vm));
        QVERIFY(vm.showsNoResults());
        vm.select(0);
        QCOMPARE(vm.selectedArtistId(), fx.toneId);
        QCOMPARE(vm.selectedArtistName(), QStringLiteral("The Tones"));
        QVERIFY(!vm.showsNoResults());
        QVERIFY(std::holds_alternative<ArtistMetadata>(vm.selectedArtistRoute().value<Route>()));
    }

    void deletingAPlaylist_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("told");
        QTest::newRow("the server agrees") << 204 << QByteArray() << QString();
        QTest::newRow("the server refuses") << 500 << QByteArray() << QStringLiteral("status 500");
        // Jellyfin's answer for a playlist the user may not delete: a refusal, not a lost sign-in.
        QTest::newRow("401 with a body") << 401 << QByteArray("\"Unauthorized access\"")
                                         << QStringLiteral("did not allow");
        QTest::newRow("401 without a body") << 401 << QByteArray() << QStringLiteral("Sign in again");
    }
    void deletingAPlaylist()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, told);
        PagesFixture fx;
        AllPlaylistsPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(vm));
        QCOMPARE(vm.tiles()->rowCount(), 3); // favourites, "Empty", "Road & Trip"
        QCOMPARE(vm.subtitle(), QStringLiteral("3 playlists"));
        const int row = vm.tiles()->rowsOf(fx.playlistId).value(0, -1);
        QVERIFY(row > 0);
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);
        if (status != 204)
            fx.server.injectFault(QStringLiteral("/Items/") + fx.playlistId,
                                  standin::Fault::withStatus(status, body, "application/json"), 1);
        vm.tiles()->deleteConfirmed(row);
        QVERIFY(waitUntil([&] { return fx.requests("DELETE", QStringLiteral("/Items/") + fx.playlistId).size() == 1; }));
        if (status == 204) {
            QVERIFY(waitUntil([&] { return vm.tiles()->rowCount() == 2; }));
            QCOMPARE(vm.subtitle(), QStringLiteral("2 playlists"));
            QCOMPARE(vm.loaderBase().offset(), 1);
            QVERIFY(vm.tiles()->rowsOf(fx.playlistId).isEmpty());
        } else {
            QVERIFY(waitUntil([&] { return notices.size() == 1; }));
            QCOMPARE(vm.tiles()->rowCount(), 3);
            QCOMPARE(vm.subtitle(), QStringLiteral("3 playlists"));
            QVERIFY(notices.first().first().toString().contains(QStringLiteral("Road & Trip")));
            QVERIFY(notices.first().first().toString().contains(told));
            if (told != QStringLiteral("Sign in again"))
                QVERIFY(!notices.first().first().toString().contains(QStringLiteral("Sign in again")));
        }
    }

    // The playlists page's load does not wait for its answer: "Load End" follows "Load Start".
    void playlistsEndLinesComeAtTheStart()
    {
        PagesFixture fx;
        AllPlaylistsPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        {
            StdoutCapture out;
            vm.load();
            QCOMPARE(out.lines(), (QStringList{QStringLiteral("\"[AllPlaylistsPageViewModel] Load Start\""),
                                               QStringLiteral("\"[AllPlaylistsPageViewModel] Load End\"")}));
        }
        QVERIFY(waitUntil([&] { return vm.state() == State::success; }));
    }

    void guestWithoutPlaylistsCountsTheFavouritesTile()
    {
        PagesFixture fx;
        fx.server.library().removeItem(fx.playlistId);
        fx.server.library().removeItem(fx.emptyPlaylistId);
        AllPlaylistsPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QVERIFY(loadAndSettle(vm));
        QCOMPARE(vm.tiles()->rowCount(), 1);
        QCOMPARE(vm.tiles()->data(vm.tiles()->index(0), TileListModel::KindRole).toString(), QStringLiteral("favorites"));
        QCOMPARE(vm.subtitle(), QStringLiteral("1 playlist"));
    }

    // Shuffle all and Shuffle favorites of a genre: up to 200 random tracks, favourites when
    // asked; none plays nothing.
    void genreRandomPlays()
    {
        PagesFixture fx;
        auto &lib = fx.server.library();
        const QString rock = lib.addAlbum(fx.viewId, QStringLiteral("Rocker"), {fx.toneId}, 2001, {QStringLiteral("Rock")});
        const QString song = lib.addTrack(rock, QStringLiteral("Loud"), 1, 6);
        fx.server.addMediaFile(song, generatedTone(QStringLiteral("components"), standin::AudioFormat::Flac, 6.0, 330), "audio/flac");
        BaseItemDto genre;
        genre.Id = lib.genreId(QStringLiteral("Rock"));
        genre.Name = QStringLiteral("Rock");
        GenreDetailViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        vm.setRoute(QVariant::fromValue(Route(GenreMetadata{genre})));

        vm.shuffleGenre(true);
        QVERIFY(waitUntil([&] { return fx.queries(QStringLiteral("/Items")).size() == 1; }));
        QTest::qWait(100);
        QVERIFY(fx.queueIds().isEmpty()); // no favourite tracks: nothing plays
        const Query favorites = fx.queries(QStringLiteral("/Items")).first();
        QCOMPARE(favorites.last(), (QPair<QString, QString>("Filters", "IsFavorite")));
        QCOMPARE(PagesFixture::value(favorites, QStringLiteral("Limit")), QStringLiteral("200"));
        QCOMPARE(PagesFixture::value(favorites, QStringLiteral("GenreIds")), genre.Id);

        vm.shuffleGenre(false);
        QVERIFY(waitUntil([&] { return fx.queueIds() == QStringList{song}; }));
        const Query all = fx.queries(QStringLiteral("/Items")).at(1);
        QCOMPARE(PagesFixture::value(all, QStringLiteral("Filters")), QString());
        QCOMPARE(PagesFixture::value(all, QStringLiteral("SortBy")), QStringLiteral("Random"));
    }
};

LIRRA_TEST_CLASS(LibraryViewModelsTest)
#include "tst_library_viewmodels.moc"
