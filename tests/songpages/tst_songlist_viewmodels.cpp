// The playlist page's and the songs page's view models against the stand-in server over
// loopback (the stand-in's own form and Jellyfin 10.10's): the exact queries (per variant and per
// sort, order and filter), paging to the end (only a short page ends it), every entry a row, a
// failed further page told and asked again, a reload or a new choice while a page is being fetched (the
// older answer is dropped, so the list never mixes two orders), pages inserted as rows, empty
// lists, failures, and the actions on the loaded songs.

#include "components/LibraryFixture.h"
#include "common/StdoutCapture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "pages/library/PlaylistPageViewModel.h"
#include "pages/library/SongsPageViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

using State = PagedListLoaderBase::State;
using Items = QList<QPair<QString, QString>>;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The stand-in's library with `extra` more songs on a third album, named "Song 0001", ... and
// added in that order (so newer by date), with a playlist over them.
struct SongsFixture : LibraryFixture {
    QStringList extraIds;

    explicit SongsFixture(int extra = 0)
    {
        standin::AlbumSpec album;
        album.viewId = viewId;
        album.name = QStringLiteral("Many");
        album.albumArtistIds = {toneId};
        const QString manyId = server.library().addAlbum(album);
        for (int i = 0; i < extra; ++i)
            extraIds << server.library().addTrack(manyId, QStringLiteral("Song %1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                                  i + 1);
    }

    QString addPlaylist(const QStringList &ids)
    {
        return server.library().addPlaylist(QStringLiteral("Long"), userId, ids);
    }

    std::unique_ptr<PlaylistPageViewModel> playlistPage(const QString &id)
    {
        auto vm = std::make_unique<PlaylistPageViewModel>();
        vm->setUserContext(userCtx.get());
        vm->setPlaylist(PlaylistMetadata{item(id)});
        return vm;
    }
    std::unique_ptr<SongsPageViewModel> songsPage()
    {
        auto vm = std::make_unique<SongsPageViewModel>();
        vm->setUserContext(userCtx.get());
        return vm;
    }

    QStringList starts(const QString &path) const
    {
        QStringList out;
        for (const auto &r : requests("GET", path))
            out << r.query.queryItemValue(QStringLiteral("StartIndex"));
        return out;
    }
};

QStringList rowIds(TrackListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->trackIdAt(i);
    return out;
}

QStringList rowTitles(TrackListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->data(model->index(i), TrackListModel::TitleRole).toString();
    return out;
}

// The song requests ("/Items" with "IncludeItemTypes" Audio), in order.
QList<standin::RecordedRequest> songRequests(const LibraryFixture &fx)
{
    QList<standin::RecordedRequest> out;
    for (const auto &r : fx.requests("GET", QStringLiteral("/Items")))
        if (r.query.queryItemValue(QStringLiteral("IncludeItemTypes")) == QStringLiteral("Audio"))
            out << r;
    return out;
}

} // namespace

class PlaylistPageViewModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The playlist's entries in pages of 100 from the start index the server's entries reached;
    // only a short page ends the list (a full last page asks once more). "Load End" follows
    // "Load Start" at once, before the answer.
    void pagesToTheEnd_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("empty") << 0 << QStringList{"0"};
        QTest::newRow("short") << 40 << QStringList{"0"};
        QTest::newRow("exactly one page") << 100 << QStringList{"0", "100"};
        QTest::newRow("250") << 250 << QStringList{"0", "100", "200"};
    }
    void pagesToTheEnd()
    {
        QFETCH(int, entries);
        QFETCH(QStringList, starts);
        SongsFixture fx(entries);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        QAbstractItemModelTester tester(vm->tracks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(vm->subtitle(), QStringLiteral("-"));

        StdoutCapture out;
        vm->load();
        // The rows of a page are asked for as they come into view; only the last row asks.
        for (int round = 0; round < 5 && !vm->fetchedAllData(); ++round) {
            QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
            vm->rowShown(vm->tracks()->count() - 2);
            vm->rowShown(vm->tracks()->count() - 1);
        }
        QVERIFY(waitUntil([&] { return vm->state() == State::success && vm->fetchedAllData(); }));
        vm->rowShown(vm->tracks()->count() - 1); // after the end: nothing
        spin(50);

        const QString path = QStringLiteral("/Playlists/%1/Items").arg(id);
        QCOMPARE(fx.starts(path), starts);
        const auto first = fx.requests("GET", path).first();
        QCOMPARE(first.queryItems(), (Items{{"EnableImageTypes", "Primary,Backdrop,Banner,Thumb"},
                                            {"Fields", "PrimaryImageAspectRatio,MediaStreams"},
                                            {"Limit", "100"},
                                            {"StartIndex", "0"},
                                            {"UserId", fx.userId}}));
        QCOMPARE(rowIds(vm->tracks()), fx.extraIds);
        QCOMPARE(vm->offset(), entries);
        QCOMPARE(vm->total(), std::optional<qint64>(entries));
        QCOMPARE(vm->subtitle(), QStringLiteral("%1 songs").arg(entries));
        QCOMPARE(vm->showEmptyState(), entries == 0);
        QCOMPARE(vm->showsFooter(), entries > 0);
        QCOMPARE(out.lines().mid(0, 2), (QStringList{quoted("[PlaylistPageViewModel] Load Start"),
                                                     quoted("[PlaylistPageViewModel] Load End")}));
    }

    // Before its answer: the line marks the return of the call.
    void loadEndComesBeforeTheAnswer()
    {
        SongsFixture fx(3);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        StdoutCapture out;
        vm->load();
        QCOMPARE(vm->state(), State::loading);
        QCOMPARE(out.lines(), (QStringList{quoted("[PlaylistPageViewModel] Load Start"),
                                           quoted("[PlaylistPageViewModel] Load End")}));
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
    }

    // Every entry is a row, in the server's order: a song the playlist holds twice stands twice,
    // on the same page or a later one, each row under a key of its own.
    void aSongListedTwiceIsTwoRows_data()
    {
        QTest::addColumn<bool>("jellyfin1010");
        QTest::newRow("entry ids of their own") << false;
        QTest::newRow("10.10: the entry id is the song's") << true;
    }
    void aSongListedTwiceIsTwoRows()
    {
        QFETCH(bool, jellyfin1010);
        SongsFixture fx(160);
        if (jellyfin1010)
            fx.server.library().setQuirks(standin::ServerQuirks::jellyfin1010());
        QStringList entries = fx.extraIds;
        entries.insert(5, fx.extraIds.at(2));    // again on the first page
        entries.insert(150, fx.extraIds.at(3));  // again on the second page
        const QString id = fx.addPlaylist(entries);
        auto vm = fx.playlistPage(id);
        QAbstractItemModelTester tester(vm->tracks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        await(vm->loadAndWait());
        QCOMPARE(vm->tracks()->count(), 100);
        await(vm->loadMoreAndWait());
        QVERIFY(vm->fetchedAllData());
        QCOMPARE(rowIds(vm->tracks()), entries);
        QCOMPARE(vm->offset(), 162);
        QCOMPARE(vm->subtitle(), QStringLiteral("162 songs"));
        QSet<QString> keys;
        for (int i = 0; i < vm->tracks()->count(); ++i)
            keys.insert(vm->tracks()->data(vm->tracks()->index(i), TrackListModel::KeyRole).toString());
        QCOMPARE(keys.size(), 162);
    }

    // "Road trip" on a 10.10 server: three entries of two songs are three rows under "3 songs".
    void roadTripOnJellyfin1010()
    {
        SongsFixture fx;
        fx.server.library().setQuirks(standin::ServerQuirks::jellyfin1010());
        const QStringList entries{fx.albumTrackIds.at(0), fx.albumTrackIds.at(1), fx.albumTrackIds.at(0)};
        const QString id = fx.server.library().addPlaylist(QStringLiteral("Road trip"), fx.userId, entries);
        auto vm = fx.playlistPage(id);
        await(vm->loadAndWait());
        QCOMPARE(vm->subtitle(), QStringLiteral("3 songs"));
        QCOMPARE(rowIds(vm->tracks()), entries);
    }

    // A further page that fails while rows are listed is told through the session's notices,
    // and the next time the last row shows (a scroll to the end) it is asked for again.
    void aFailedFurtherPageIsToldAndAskedAgain()
    {
        SongsFixture fx(150);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);
        await(vm->loadAndWait());
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::withStatus(500), 1);
        vm->rowShown(99);
        QVERIFY(waitUntil([&] { return vm->state() == State::error; }));
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().first().toString().startsWith(QStringLiteral("More songs could not be loaded")));
        QCOMPARE(vm->tracks()->count(), 100);
        vm->rowShown(99);
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QCOMPARE(vm->tracks()->count(), 150);
        QCOMPARE(fx.starts(QStringLiteral("/Playlists/%1/Items").arg(id)), (QStringList{"0", "100", "100"}));
    }

    // The favourite songs: the library's favourites, newest first; its own title, cover and empty
    // state; no menu.
    void favorites()
    {
        SongsFixture fx(3);
        fx.server.library().setFavorite(fx.userId, fx.extraIds.at(0), true);
        fx.server.library().setFavorite(fx.userId, fx.extraIds.at(2), true);
        PlaylistPageViewModel vm;
        vm.setUserContext(fx.userCtx.get());
        vm.setRoute(QVariant::fromValue(Route(FavoritesRoute{})));
        QVERIFY(vm.isFavorites());
        QCOMPARE(vm.title(), QStringLiteral("Favorites"));
        QVERIFY(vm.moreMenuEntries().isEmpty());
        await(vm.loadAndWait());
        QCOMPARE(rowIds(vm.tracks()), (QStringList{fx.extraIds.at(2), fx.extraIds.at(0)}));
        const auto request = fx.requests("GET", QStringLiteral("/Items")).last();
        QCOMPARE(request.queryItems(), (Items{{"userId", fx.userId},
                                              {"EnableImageTypes", "Primary"},
                                              {"Fields", "MediaStreams"},
                                              {"Filters", "IsFavorite"},
                                              {"ImageTypeLimit", "1"},
                                              {"Limit", "100"},
                                              {"MediaTypes", "Audio"},
                                              {"ParentId", fx.viewId},
                                              {"Recursive", "true"},
                                              {"SortBy", "DateCreated,SortName"},
                                              {"SortOrder", "Descending"},
                                              {"StartIndex", "0"}}));

        fx.server.library().setFavorite(fx.userId, fx.extraIds.at(0), false);
        fx.server.library().setFavorite(fx.userId, fx.extraIds.at(2), false);
        await(vm.loadAndWait());
        QVERIFY(vm.showEmptyState());
        QCOMPARE(vm.emptyTitle(), QStringLiteral("No Favorite Songs"));
        QCOMPARE(vm.emptySymbol(), QStringLiteral("heart"));
    }

    // A reload while a further page is being fetched: the further page's answer is dropped and
    // the list is the new first page alone, inserted over the old rows (never a reset).
    void reloadDuringAFurtherPage()
    {
        SongsFixture fx(250);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        QAbstractItemModelTester tester(vm->tracks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(vm->tracks(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(vm->tracks(), &QAbstractItemModel::rowsInserted);
        await(vm->loadAndWait());
        await(vm->loadMoreAndWait());
        QCOMPARE(vm->tracks()->count(), 200);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 100); // the second page went in after the first
        QCOMPARE(inserted.at(1).at(2).toInt(), 199);

        // The server's order changes (an edit elsewhere), then a further page and a reload race.
        fx.server.library().movePlaylistEntry(id, fx.server.library().playlistEntries(id).last().entryId, 0);
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::delay(300), 1);
        vm->loadMore();
        QCOMPARE(vm->state(), State::loadingMore);
        vm->load();
        QCOMPARE(vm->state(), State::loading);
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        spin(50);
        QCOMPARE(fx.starts(QStringLiteral("/Playlists/%1/Items").arg(id)), (QStringList{"0", "100", "200", "0"}));
        QStringList expected = fx.extraIds.mid(0, 99);
        expected.prepend(fx.extraIds.last());
        QCOMPARE(rowIds(vm->tracks()), expected);
        QCOMPARE(vm->offset(), 100);
        QVERIFY(!vm->fetchedAllData());
        QCOMPARE(resets.size(), 0);
    }

    // A failed load keeps the rows, shows no empty state, and the next further page continues
    // after them; a failed first load of a new page asks again from 0.
    void aFailureKeepsTheList()
    {
        SongsFixture fx(150);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::withStatus(500), 1);
        StdoutCapture out;
        await(vm->loadAndWait());
        QCOMPARE(vm->state(), State::error);
        QVERIFY(!vm->showEmptyState());
        QVERIFY(vm->showErrorState());
        QVERIFY(!vm->errorText().isEmpty());
        QCOMPARE(vm->subtitle(), QStringLiteral("-"));
        QCOMPARE(out.lines().size(), 3); // start, the error, end
        await(vm->loadAndWait());
        QCOMPARE(vm->tracks()->count(), 100);
        QVERIFY(!vm->showErrorState());
        QVERIFY(vm->errorText().isEmpty());

        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::withStatus(500), 1);
        await(vm->loadAndWait());
        QCOMPARE(vm->state(), State::error);
        QCOMPARE(vm->tracks()->count(), 100);
        QVERIFY(!vm->showErrorState()); // the rows stay in its place
        await(vm->loadMoreAndWait());
        QCOMPARE(vm->tracks()->count(), 150);
        QCOMPARE(fx.starts(QStringLiteral("/Playlists/%1/Items").arg(id)).last(), QStringLiteral("100"));
    }

    // The page goes away while its first page and a waiting reload are being fetched: the
    // answers arrive and touch nothing.
    void aClosedPageIsLeftAlone()
    {
        SongsFixture fx(10);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        fx.server.injectFault(QStringLiteral("/Playlists/"), standin::Fault::delay(200), 1);
        vm->load();
        vm->didEdit(QStringLiteral("Renamed")); // a reload waits for the running fetch
        vm.reset();
        QVERIFY(waitUntil([&] { return fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(id)).size() == 1; }));
        spin(400);
        QCOMPARE(fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(id)).size(), 1);
    }

    // Saved edits retitle the page and reload it in the server's new order.
    void aSavedEditRetitlesAndReloads()
    {
        SongsFixture fx(3);
        const QString id = fx.addPlaylist(fx.extraIds);
        auto vm = fx.playlistPage(id);
        QCOMPARE(vm->title(), QStringLiteral("Long"));
        await(vm->loadAndWait());
        fx.server.library().movePlaylistEntry(id, fx.server.library().playlistEntries(id).at(2).entryId, 0);
        QSignalSpy titles(vm.get(), &PlaylistPageViewModel::titleChanged);
        vm->didEdit(QStringLiteral("Renamed"));
        QCOMPARE(vm->title(), QStringLiteral("Renamed"));
        QCOMPARE(titles.size(), 1);
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QCOMPARE(rowIds(vm->tracks()), (QStringList{fx.extraIds.at(2), fx.extraIds.at(0), fx.extraIds.at(1)}));
    }

    // Play, Shuffle, Play Next and Play Later act on the songs loaded so far, nothing without.
    void actionsUseTheLoadedSongs()
    {
        SongsFixture fx(0);
        const QString id = fx.addPlaylist({fx.albumTrackIds.at(2), fx.albumTrackIds.at(0), fx.albumTrackIds.at(1)});
        auto vm = fx.playlistPage(id);
        vm->playAll(); // nothing loaded yet
        vm->playNext();
        QVERIFY(fx.queueIds().isEmpty());

        await(vm->loadAndWait());
        vm->playAll();
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 3; }));
        QCOMPARE(fx.queueIds(), (QStringList{fx.albumTrackIds.at(2), fx.albumTrackIds.at(0), fx.albumTrackIds.at(1)}));
        QVERIFY(waitUntil([&] { return fx.currentId() == fx.albumTrackIds.at(2); }));
        fx.engine->play({fx.track(fx.soloTrackId)}, 0);
        QVERIFY(waitUntil([&] { return fx.currentId() == fx.soloTrackId; }));
        vm->playLater();
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 4; }));
        QCOMPARE(fx.queueIds().mid(1), (QStringList{fx.albumTrackIds.at(2), fx.albumTrackIds.at(0), fx.albumTrackIds.at(1)}));

        vm->shuffleAll();
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 3; }));
        QStringList shuffled = fx.queueIds();
        shuffled.sort();
        QStringList all = fx.albumTrackIds;
        all.sort();
        QCOMPARE(shuffled, all);
    }
};

class SongsPageViewModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The query of each sort key, order and filter: every item, in order.
    void queryPerChoice_data()
    {
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("favorites");
        QTest::addColumn<QString>("sortKeys");
        QTest::newRow("stored nothing: newest first") << "" << "" << false << "DateCreated,SortName";
        QTest::newRow("date played") << "DatePlayed" << "Ascending" << false << "DatePlayed,SortName";
        QTest::newRow("play count, favourites") << "PlayCount" << "Descending" << true << "PlayCount,SortName";
        QTest::newRow("name alone") << "Name" << "Ascending" << false << "Name";
        QTest::newRow("random") << "Random" << "Descending" << true << "Random,SortName";
        QTest::newRow("unknown stored key") << "Shuffle" << "Sideways" << false << "DateCreated,SortName";
    }
    void queryPerChoice()
    {
        QFETCH(QString, sortBy);
        QFETCH(QString, order);
        QFETCH(bool, favorites);
        QFETCH(QString, sortKeys);
        SongsFixture fx;
        LocalStorage storage(fx.settingsFile());
        if (!sortBy.isEmpty())
            storage.setSettingText(SongsPageViewModel::sortByKey, sortBy);
        if (!order.isEmpty())
            storage.setSettingText(SongsPageViewModel::sortOrderKey, order);
        storage.setSettingBool(SongsPageViewModel::filterFavoritesKey, favorites);
        auto vm = fx.songsPage();
        await(vm->loadAndWait());
        const auto requests = songRequests(fx);
        QCOMPARE(requests.size(), 1);
        Items expected{{"userId", fx.userId},
                       {"EnableImageTypes", "Primary"},
                       {"Fields", "ParentId,MediaStreams"},
                       {"ImageTypeLimit", "1"},
                       {"Limit", "100"},
                       {"IncludeItemTypes", "Audio"},
                       {"ParentId", fx.viewId},
                       {"Recursive", "true"},
                       {"SortBy", sortKeys},
                       {"SortOrder", order == QStringLiteral("Ascending") ? "Ascending" : "Descending"},
                       {"StartIndex", "0"}};
        if (favorites)
            expected.append(qMakePair(QStringLiteral("Filters"), QStringLiteral("IsFavorite")));
        QCOMPARE(requests.first().queryItems(), expected);
    }

    // 250 songs and more: pages from 0, 100, 200 as the last row comes into view, appended as
    // rows; only failures are printed.
    void pagesToTheEnd()
    {
        SongsFixture fx(246); // with the fixture's four
        auto vm = fx.songsPage();
        QAbstractItemModelTester tester(vm->tracks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(vm->tracks(), &QAbstractItemModel::modelReset);
        StdoutCapture out;
        vm->loadIfIdle();
        vm->loadIfIdle(); // only the first reaches the server
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QCOMPARE(vm->subtitle(), QStringLiteral("250 songs"));
        // The newest first.
        QCOMPARE(vm->tracks()->trackIdAt(0), fx.extraIds.last());
        while (!vm->fetchedAllData()) {
            vm->rowShown(vm->tracks()->count() - 1);
            vm->rowShown(vm->tracks()->count() - 1); // refused while the page is being fetched
            QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        }
        QCOMPARE(vm->tracks()->count(), 250);
        QCOMPARE(vm->offset(), 250);
        QStringList starts;
        for (const auto &r : songRequests(fx))
            starts << r.query.queryItemValue(QStringLiteral("StartIndex"));
        QCOMPARE(starts, (QStringList{"0", "100", "200"}));
        QCOMPARE(resets.size(), 0);
        QVERIFY(out.lines().isEmpty());

        vm->loadIfIdle(); // shown again: nothing
        vm->rowShown(249);
        spin(50);
        QCOMPARE(songRequests(fx).size(), 3);
    }

    // A choice is stored at once under its key and reloads; the same choice again does nothing;
    // a new view model starts from the stored choices.
    void choicesAreStored()
    {
        SongsFixture fx(3);
        auto vm = fx.songsPage();
        await(vm->loadAndWait());
        QCOMPARE(vm->selectedSortByName(), QStringLiteral("DateAdded"));
        QCOMPARE(vm->selectedSortOrderName(), QStringLiteral("Descending"));
        vm->setSelectedSortByName(QStringLiteral("Name"));
        vm->setSelectedSortOrderName(QStringLiteral("Ascending"));
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QCOMPARE(rowTitles(vm->tracks()).first(), QStringLiteral("Song 0001"));
        const int before = int(songRequests(fx).size());
        vm->setSelectedSortByName(QStringLiteral("Name"));
        vm->setFilterFavorites(false);
        spin(50);
        QCOMPARE(songRequests(fx).size(), before);

        LocalStorage storage(fx.settingsFile());
        QCOMPARE(storage.settingText(SongsPageViewModel::sortByKey), std::optional<QString>("Name"));
        QCOMPARE(storage.settingText(SongsPageViewModel::sortOrderKey), std::optional<QString>("Ascending"));
        auto again = fx.songsPage();
        QCOMPARE(again->selectedSortByName(), QStringLiteral("Name"));
        QCOMPARE(again->query(0).at(8).value, std::optional<QString>("Ascending"));
    }

    // A new choice while a page is being fetched is not lost: the reload runs when the fetch
    // ends, with the new choice, and the older answer never reaches the list.
    void aChoiceDuringAFetchWins_data()
    {
        QTest::addColumn<bool>("duringFurtherPage");
        QTest::newRow("during the first page") << false;
        QTest::newRow("during a further page") << true;
    }
    void aChoiceDuringAFetchWins()
    {
        QFETCH(bool, duringFurtherPage);
        SongsFixture fx(196);
        auto vm = fx.songsPage();
        if (duringFurtherPage)
            await(vm->loadAndWait());
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::delay(300), 1);
        if (duringFurtherPage)
            vm->loadMore();
        else
            vm->load();
        vm->setSelectedSortByName(QStringLiteral("Name"));
        vm->setSelectedSortOrderName(QStringLiteral("Ascending"));
        QCOMPARE(vm->state(), State::loading);
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        spin(50);
        const auto requests = songRequests(fx);
        QCOMPARE(requests.last().query.queryItemValue(QStringLiteral("SortBy")), QStringLiteral("Name"));
        QCOMPARE(requests.last().query.queryItemValue(QStringLiteral("SortOrder")), QStringLiteral("Ascending"));
        QCOMPARE(requests.size(), duringFurtherPage ? 3 : 2); // one reload for both choices
        QCOMPARE(vm->tracks()->count(), 100);
        QStringList titles = rowTitles(vm->tracks());
        QStringList sorted = titles;
        sorted.sort();
        QCOMPARE(titles, sorted);
        QCOMPARE(vm->offset(), 100);
    }

    // A further page that fails is told, and asked for again when the last row shows again.
    void aFailedFurtherPageIsToldAndAskedAgain()
    {
        SongsFixture fx(146); // with the fixture's four
        auto vm = fx.songsPage();
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);
        await(vm->loadAndWait());
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        vm->rowShown(99);
        QVERIFY(waitUntil([&] { return vm->state() == State::error; }));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(vm->tracks()->count(), 100);
        vm->rowShown(99);
        QVERIFY(waitUntil([&] { return vm->state() == State::success && vm->fetchedAllData(); }));
        QCOMPARE(vm->tracks()->count(), 150);
    }

    // A total lower than the songs there are does not end the list early.
    void aLowTotalDoesNotEndTheList()
    {
        SongsFixture fx(246);
        standin::ServerQuirks quirks;
        quirks.totalRecordCountShortBy = 150;
        fx.server.library().setQuirks(quirks);
        auto vm = fx.songsPage();
        await(vm->loadAndWait());
        QCOMPARE(vm->subtitle(), QStringLiteral("100 songs"));
        for (int i = 0; i < 5 && !vm->fetchedAllData(); ++i)
            await(vm->loadMoreAndWait());
        QCOMPARE(vm->tracks()->count(), 250);
    }

    // No songs, with and without the favourites filter; a failure shows no empty state.
    void emptyAndFailed()
    {
        SongsFixture fx;
        auto vm = fx.songsPage();
        vm->setFilterFavorites(true);
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QVERIFY(vm->showEmptyState());
        QCOMPARE(vm->subtitle(), QStringLiteral("0 songs"));
        QCOMPARE(vm->emptyTitle(), QStringLiteral("No Favorite Songs"));
        QCOMPARE(vm->emptySymbol(), QStringLiteral("heart"));
        vm->setFilterFavorites(false);
        QCOMPARE(vm->emptyTitle(), QStringLiteral("No Songs"));
        QCOMPARE(vm->emptySymbol(), QStringLiteral("music.note"));
        QVERIFY(waitUntil([&] { return vm->state() == State::success; }));
        QCOMPARE(vm->tracks()->count(), 4);

        auto fresh = fx.songsPage();
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        StdoutCapture out;
        await(fresh->loadAndWait());
        QCOMPARE(fresh->state(), State::error);
        QVERIFY(!fresh->showEmptyState());
        QVERIFY(fresh->showErrorState());
        QCOMPARE(fresh->errorText(), out.lines().value(0).mid(1).chopped(1)); // the printed message
        QCOMPARE(fresh->subtitle(), QStringLiteral("-"));
        QCOMPARE(out.lines().size(), 1); // the error alone
    }
};

LIRRA_TEST_CLASS(PlaylistPageViewModelTest)
LIRRA_TEST_CLASS(SongsPageViewModelTest)
#include "tst_songlist_viewmodels.moc"
