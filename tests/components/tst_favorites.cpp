// The session's favourite flags: one request at a time per item, the last wish sent once the
// previous call ends, failures putting the heart back, every row and tile of the item
// following, and the auto-download only after an accepted mark.

#include "LibraryFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/FavoritesState.h"
#include "components/TileListModel.h"
#include "components/TrackListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

class FavoritesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lastWishWins_data()
    {
        QTest::addColumn<int>("flips");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<bool>("onServer");
        // The first request is in flight while the other flips come in.
        QTest::newRow("one flip") << 1 << QStringList{"POST"} << true;
        QTest::newRow("flip and back") << 2 << QStringList{"POST", "DELETE"} << false;
        QTest::newRow("three flips") << 3 << QStringList{"POST"} << true;
        QTest::newRow("four flips") << 4 << QStringList{"POST", "DELETE"} << false;
    }
    void lastWishWins()
    {
        QFETCH(int, flips);
        QFETCH(QStringList, methods);
        QFETCH(bool, onServer);
        LibraryFixture fx;
        const QString id = fx.albumTrackIds.first();
        fx.server.injectFault(QStringLiteral("/UserFavoriteItems/"), standin::Fault::delay(300));
        FavoritesState *state = FavoritesState::of(fx.userCtx.get());
        QSignalSpy changes(state, &FavoritesState::favoriteChanged);
        for (int i = 0; i < flips; ++i)
            state->toggle(id, false, QStringLiteral("Tone 1"));
        QCOMPARE(state->isFavorite(id, false), flips % 2 == 1);
        QCOMPARE(changes.count(), flips); // the heart follows every flip at once
        QVERIFY(waitUntil([&] { return !state->isSending(id); }));

        QStringList sent;
        for (const auto &r : fx.server.requestsTo(QStringLiteral("/UserFavoriteItems/") + id))
            sent << QString::fromLatin1(r.method);
        QCOMPARE(sent, methods);
        QCOMPARE(fx.server.library().isFavorite(fx.userId, id), onServer);
        QCOMPARE(state->isFavorite(id, false), onServer);
    }

    void failureRestoresEveryViewAndTellsTheUser_data()
    {
        QTest::addColumn<bool>("seed");
        QTest::newRow("mark fails") << false;
        QTest::newRow("unmark fails") << true;
    }
    void failureRestoresEveryViewAndTellsTheUser()
    {
        QFETCH(bool, seed);
        LibraryFixture fx;
        const QString id = fx.albumTrackIds.first();
        fx.userCtx->settings()->setAutoDownloadFavoritedTrack(true);
        TrackMetadata track = fx.track(id);
        track.raw.UserData = UserItemDataDto{};
        track.raw.UserData->IsFavorite = seed;
        TrackListModel rows, others;
        QAbstractItemModelTester tester(&rows);
        rows.setUserContext(fx.userCtx.get());
        others.setUserContext(fx.userCtx.get());
        rows.setTracks({track, fx.track(fx.albumTrackIds.at(1)), track}); // the item twice
        others.setTracks({track});
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);
        QSignalSpy otherChanges(&others, &QAbstractItemModel::dataChanged);

        fx.server.injectFault(QStringLiteral("/UserFavoriteItems/"), standin::Fault::withStatus(500), 1);
        rows.toggleFavorite(0);
        const auto shown = [&](const TrackListModel &m, int row) { return m.data(m.index(row), TrackListModel::IsFavoriteRole).toBool(); };
        QCOMPARE(shown(rows, 0), !seed);
        QCOMPARE(shown(rows, 2), !seed);
        QCOMPARE(shown(others, 0), !seed);
        QVERIFY(otherChanges.count() >= 1);

        QVERIFY(waitUntil([&] { return notices.count() == 1; }));
        QCOMPARE(shown(rows, 0), seed);
        QCOMPARE(shown(rows, 2), seed);
        QCOMPARE(shown(others, 0), seed);
        QCOMPARE(shown(rows, 1), false);
        QVERIFY2(notices.first().first().toString().contains(QStringLiteral("Tone 1")), qPrintable(notices.first().first().toString()));
        // A failed mark starts no download.
        test::spin(200);
        QCOMPARE(fx.store->downloadStatus(id).kind(), DownloadStatus::Kind::notStarted);
        QVERIFY(fx.server.requestsTo(QStringLiteral("/Items/%1/File").arg(id)).isEmpty());
    }

    void acceptedMarkDownloadsWhenAsked()
    {
        LibraryFixture fx;
        const QString id = fx.albumTrackIds.first();
        fx.userCtx->settings()->setAutoDownloadFavoritedTrack(true);
        TrackListModel rows;
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks(fx.albumTracks());
        rows.toggleFavorite(0);
        QVERIFY(waitUntil([&] { return fx.store->downloadStatus(id).kind() == DownloadStatus::Kind::completed; }));
        QVERIFY(fx.server.library().isFavorite(fx.userId, id));
        // The row learns of it from the store's published status, which may come a turn later.
        QVERIFY(waitUntil([&] {
            return rows.data(rows.index(0), TrackListModel::DownloadMarkRole).toInt() == int(TrackListModel::DownloadMark::Completed);
        }));
        // Unmarking never deletes the download.
        rows.toggleFavorite(0);
        QVERIFY(waitUntil([&] { return !fx.server.library().isFavorite(fx.userId, id); }));
        QCOMPARE(fx.store->downloadStatus(id).kind(), DownloadStatus::Kind::completed);
    }

    void tilesShareTheStateAndAlbumMarkDownloads()
    {
        LibraryFixture fx;
        fx.userCtx->settings()->setAutoDownloadFavoritedAlbum(true);
        const AlbumMetadata album{fx.item(fx.albumId)};
        TileListModel home, grid;
        QAbstractItemModelTester tester(&grid);
        home.setUserContext(fx.userCtx.get());
        grid.setUserContext(fx.userCtx.get());
        home.setTiles({{std::make_shared<AlbumMetadataItem>(album, true), false}});
        grid.setTiles({{std::make_shared<AlbumMetadataItem>(album, false), false}});
        grid.trigger(0, QStringLiteral("favorite"));
        QVERIFY(home.isFavorite(0));
        QCOMPARE(home.menuEntries(0).at(6).toMap().value("title").toString(), QStringLiteral("Unfavorite"));
        QVERIFY(waitUntil([&] {
            for (const QString &t : fx.albumTrackIds)
                if (fx.store->downloadStatus(t).kind() != DownloadStatus::Kind::completed)
                    return false;
            return true;
        }, 20000));
        QVERIFY(fx.server.library().isFavorite(fx.userId, fx.albumId));
    }
};

LIRRA_TEST_CLASS(FavoritesTest)
#include "tst_favorites.moc"
