// The add-to-playlist sheet's and the new-playlist form's view models against the stand-in:
// what they list and send, one add per pick however often it is clicked, a song already there
// (which a 10.10 server skips), failures that keep the sheet or form open with the error, and
// the form closing after a creation.

#include "LibraryFixture.h"
#include "common/TestMain.h"

#include "components/AddPlaylistFormViewModel.h"
#include "components/ActionNotices.h"
#include "components/AddToPlaylistViewModel.h"
#include "components/AlbumMetadataItem.h"
#include "components/TileListModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

QStringList names(const QVariantList &playlists)
{
    QStringList out;
    for (const QVariant &v : playlists)
        out << v.toMap().value("name").toString();
    return out;
}

QStringList entryItems(const LibraryFixture &fx, const QString &playlistId)
{
    QStringList out;
    for (const auto &e : fx.server.library().playlistEntries(playlistId))
        out << e.itemId;
    return out;
}

} // namespace

class PlaylistSheetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsAtMostAHundredPlaylists()
    {
        LibraryFixture fx;
        for (int i = 0; i < 110; ++i)
            fx.server.library().addPlaylist(QStringLiteral("List %1").arg(i, 3, 10, QLatin1Char('0')), fx.userId, {});
        AddToPlaylistViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.load();
        QVERIFY(vm.isLoading());
        QVERIFY(waitUntil([&] { return !vm.isLoading(); }));
        QCOMPARE(vm.playlists().size(), 100);
        QCOMPARE(names(vm.playlists()).first(), QStringLiteral("Empty"));
        const auto q = fx.server.requestsTo(QStringLiteral("/Items")).last().query;
        QCOMPARE(q.queryItemValue(QStringLiteral("SortBy")), QStringLiteral("IsFolder,SortName"));
        QCOMPARE(q.queryItemValue(QStringLiteral("SortOrder")), QStringLiteral("Ascending"));
        QCOMPARE(q.queryItemValue(QStringLiteral("Limit")), QStringLiteral("100"));

        // A failed reload keeps the list and says why.
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        vm.load();
        QVERIFY(waitUntil([&] { return !vm.errorText().isEmpty(); }));
        QCOMPARE(vm.playlists().size(), 100);
        QVERIFY(!vm.isLoading());
    }

    void addsOncePerPickAndCloses()
    {
        LibraryFixture fx;
        AddToPlaylistViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.setTrackIds({fx.soloTrackId});
        QSignalSpy done(&vm, &AddToPlaylistViewModel::done);
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::delay(300), 1);
        vm.addTo(fx.emptyPlaylistId);
        QVERIFY(vm.isBusy());
        vm.addTo(fx.emptyPlaylistId); // a second click while the first add runs
        vm.addTo(fx.playlistId);
        QVERIFY(waitUntil([&] { return done.count() == 1; }));
        QVERIFY(!vm.isBusy());
        test::spin(100);
        QCOMPARE(done.count(), 1);
        QCOMPARE(entryItems(fx, fx.emptyPlaylistId), QStringList{fx.soloTrackId});
        QCOMPARE(entryItems(fx, fx.playlistId).size(), 2);
    }

    // A song the playlist holds already: a 10.10 server skips it and answers 204, so the sheet
    // says it was there and stays; a server that adds a second copy closes the sheet as usual.
    // Of several songs, some there already: the sheet closes and the notice says how many went in.
    void aSongAlreadyThere_data()
    {
        QTest::addColumn<bool>("jellyfin1010");
        QTest::newRow("10.10: skipped") << true;
        QTest::newRow("own form: a second copy") << false;
    }
    void aSongAlreadyThere()
    {
        QFETCH(bool, jellyfin1010);
        LibraryFixture fx;
        if (jellyfin1010)
            fx.server.library().setQuirks(standin::ServerQuirks::jellyfin1010());
        AddToPlaylistViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.load();
        QVERIFY(waitUntil([&] { return !vm.isLoading(); }));
        vm.setTrackIds({fx.albumTrackIds.at(0)});
        QSignalSpy done(&vm, &AddToPlaylistViewModel::done);
        vm.addTo(fx.playlistId);
        QVERIFY(waitUntil([&] { return !vm.isBusy(); }));
        if (jellyfin1010) {
            QCOMPARE(done.count(), 0);
            QCOMPARE(vm.noticeText(), QStringLiteral("This song is already in “Road & Trip”."));
            QVERIFY(vm.errorText().isEmpty());
            QCOMPARE(entryItems(fx, fx.playlistId).size(), 2);
        } else {
            QCOMPARE(done.count(), 1);
            QVERIFY(vm.noticeText().isEmpty());
            QCOMPARE(entryItems(fx, fx.playlistId).size(), 3);
        }

        // Two songs, one there already.
        QSignalSpy informed(ActionNotices::of(fx.userCtx.get()), &ActionNotices::informed);
        vm.setTrackIds({fx.albumTrackIds.at(2), fx.albumTrackIds.at(1)});
        vm.addTo(fx.playlistId);
        QVERIFY(waitUntil([&] { return done.count() == (jellyfin1010 ? 1 : 2); }));
        QCOMPARE(informed.count(), jellyfin1010 ? 1 : 0);
        if (jellyfin1010)
            QCOMPARE(informed.first().first().toString(),
                     QStringLiteral("1 of 2 songs were added to “Road & Trip”; the others were already in it."));
    }

    void failedAddKeepsTheSheetOpen()
    {
        LibraryFixture fx;
        AddToPlaylistViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.setTrackIds({fx.soloTrackId});
        QSignalSpy done(&vm, &AddToPlaylistViewModel::done);
        fx.server.injectFault(QStringLiteral("/Playlists/%1/Items").arg(fx.emptyPlaylistId), standin::Fault::withStatus(500), 1);
        vm.addTo(fx.emptyPlaylistId);
        QVERIFY(waitUntil([&] { return !vm.errorText().isEmpty(); }));
        QVERIFY(vm.errorText().startsWith(QStringLiteral("The tracks could not be added")));
        QCOMPARE(done.count(), 0);
        QVERIFY(!vm.isBusy());
        QVERIFY(entryItems(fx, fx.emptyPlaylistId).isEmpty());
        // The user may pick again.
        vm.addTo(fx.emptyPlaylistId);
        QVERIFY(waitUntil([&] { return done.count() == 1; }));
        QVERIFY(vm.errorText().isEmpty());
    }

    void tileTracksAreFetchedAtThePick()
    {
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), false}});
        AddToPlaylistViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.setProvider(&tiles, fx.albumId);
        fx.server.clearRequests();
        vm.load();
        QVERIFY(waitUntil([&] { return !vm.isLoading() && !vm.playlists().isEmpty(); }));
        const int beforePick = int(fx.server.requestsTo(QStringLiteral("/Items")).size());
        QSignalSpy done(&vm, &AddToPlaylistViewModel::done);
        vm.addTo(fx.emptyPlaylistId);
        QVERIFY(waitUntil([&] { return done.count() == 1; }));
        QCOMPARE(fx.server.requestsTo(QStringLiteral("/Items")).size(), beforePick + 1);
        QCOMPARE(entryItems(fx, fx.emptyPlaylistId), fx.albumTrackIds);

        // An album whose tracks cannot be fetched adds nothing and says so.
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        vm.newPlaylist();
        QVERIFY(waitUntil([&] { return !vm.errorText().isEmpty(); }));
        QVERIFY(!vm.showNewPlaylistForm());
    }

    void newPlaylistFormFlow()
    {
        LibraryFixture fx;
        AddToPlaylistViewModel sheet;
        sheet.setUserContextObject(fx.userCtx.get());
        sheet.setTrackIds({fx.soloTrackId});
        sheet.newPlaylist();
        QVERIFY(waitUntil([&] { return sheet.showNewPlaylistForm(); }));
        QCOMPARE(sheet.formTrackIds(), QStringList{fx.soloTrackId});

        AddPlaylistFormViewModel form;
        form.setUserContextObject(fx.userCtx.get());
        form.setTrackIds(sheet.formTrackIds());
        QVERIFY(!form.canCreate());
        form.setName(QStringLiteral(" "));
        QVERIFY(form.canCreate()); // one space is a name

        fx.server.injectFault(QStringLiteral("/Playlists"), standin::Fault::withStatus(500), 1);
        form.create();
        QVERIFY(form.isLoading() && !form.canCreate());
        QVERIFY(waitUntil([&] { return !form.isLoading(); }));
        QVERIFY(form.isPresented());
        QVERIFY(!form.errorText().isEmpty());
        QCOMPARE(form.name(), QStringLiteral(" "));
        QVERIFY(form.canCreate());

        form.setIsPublic(true);
        QSignalSpy created(&form, &AddPlaylistFormViewModel::created);
        form.create();
        QVERIFY(waitUntil([&] { return created.count() == 1; }));
        QVERIFY(!form.isPresented());
        QVERIFY(!form.isPresented()); // set false, never toggled back
        const auto posts = fx.requests("POST", QStringLiteral("/Playlists"));
        const QJsonObject body = QJsonDocument::fromJson(posts.last().body).object();
        QCOMPARE(body.value("Name").toString(), QStringLiteral(" "));
        QCOMPARE(body.value("IsPublic").toBool(), true);
        QCOMPARE(body.value("Ids").toArray().first().toString(), fx.soloTrackId);

        // The sheet reloads when the form closes and lists the new playlist.
        sheet.setShowNewPlaylistForm(false);
        QVERIFY(waitUntil([&] { return names(sheet.playlists()).contains(QStringLiteral(" ")); }));
    }
};

LIRRA_TEST_CLASS(PlaylistSheetsTest)
#include "tst_playlistsheets.moc"
