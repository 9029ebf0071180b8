// The library overview's view model against the stand-in server: the one request, loading once
// on appearance and again only on refresh, a failure that keeps the albums, the category rows.

#include "HomeFixture.h"
#include "common/TestMain.h"

#include "pages/detail/LibraryPageViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::homepages;

class LibraryPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsOnceThenOnRefresh()
    {
        HomeFixture fx;
        LibraryPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QCOMPARE(vm.state(), LibraryPageViewModel::State::idle);
        fx.server.clearRequests();
        QSignalSpy states(&vm, &LibraryPageViewModel::stateChanged);
        vm.loadIfIdle();
        QCOMPARE(vm.state(), LibraryPageViewModel::State::loading);
        QVERIFY(waitUntil([&] { return vm.state() == LibraryPageViewModel::State::success; }));
        QCOMPARE(fx.describedRequests(),
                 QStringList{QStringLiteral("/Items?userId=%1&EnableImageTypes=Primary,Backdrop,Banner,Thumb"
                                            "&IncludeItemTypes=MusicAlbum&Fields=PrimaryImageAspectRatio,DateCreated,"
                                            "Genres,SortName&Limit=100&ParentId=%2&Recursive=true"
                                            "&SortBy=DateCreated,SortName&SortOrder=Descending&StartIndex=0")
                                 .arg(fx.userId, fx.viewId)});
        QCOMPARE(vm.recentAlbums()->count(), 3);
        QCOMPARE(vm.recentAlbums()->idAt(0), fx.plusAlbumId);
        QCOMPARE(vm.recentAlbums()->data(vm.recentAlbums()->index(0), TileListModel::SubtitleRole).toString(),
                 QStringLiteral("Salt & Pepper"));

        // Appearing again asks nothing; a refresh that fails keeps the albums and says why.
        vm.loadIfIdle();
        QCOMPARE(fx.server.requests().size(), 1);
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        await(vm.loadAndWait());
        QCOMPARE(vm.state(), LibraryPageViewModel::State::error);
        QCOMPARE(vm.recentAlbums()->count(), 3);
        QVERIFY(!vm.errorText().isEmpty());
        vm.loadIfIdle();
        QCOMPARE(fx.server.requests().size(), 2); // no retry on appearance after a failure
        await(vm.loadAndWait());
        QCOMPARE(vm.state(), LibraryPageViewModel::State::success);
        QVERIFY(vm.errorText().isEmpty());
    }

    void categoryRowsAndAlbumTilesOpenTheirPages()
    {
        HomeFixture fx;
        LibraryPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        QStringList titles, routes;
        for (const QVariant &row : vm.categoryList()) {
            titles << row.toMap().value(QStringLiteral("title")).toString();
            routes << row.toMap().value(QStringLiteral("route")).toString();
        }
        QCOMPARE(titles, (QStringList{"Artists", "Albums", "Songs", "Playlists", "Collections", "Genres"}));
        QCOMPARE(routes, (QStringList{"artists", "albums", "songs", "playlists", "collections", "genres"}));
        vm.openCategory(4);
        QCOMPARE(std::get<LibraryCategoryRoute>(fx.router.path().at(0)), LibraryCategoryRoute::collections);
        await(vm.loadAndWait());
        vm.openAlbum(2);
        QCOMPARE(std::get<AlbumMetadata>(fx.router.path().at(1)).raw.Id, fx.albumId);
        vm.openCategory(6);
        QCOMPARE(fx.router.depth(), 2);
    }
};

LIRRA_TEST_CLASS(LibraryPageTest)
#include "tst_librarypage.moc"
