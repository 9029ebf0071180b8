// Library tiles against the stand-in server and the real engine and store: what each kind
// offers, what its actions queue or download, the limits, failures told to the user, and the
// favourites tile.

#include "LibraryFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/FavoritesItemViewModel.h"
#include "components/TileListModel.h"
#include "model/PlaylistMetadata.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

QStringList actionsOf(const QVariantList &menu)
{
    QStringList out;
    for (const QVariant &v : menu)
        out << v.toMap().value("action").toString();
    return out;
}

} // namespace

class TileModelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rolesAndGatesPerKind()
    {
        LibraryFixture fx;
        TileListModel tiles;
        QAbstractItemModelTester tester(&tiles);
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), true},
                        {std::make_shared<PlaylistMetadata>(fx.item(fx.playlistId)), false}});
        QSignalSpy inserted(&tiles, &QAbstractItemModel::rowsInserted);
        tiles.appendTiles({{std::make_shared<PlaylistMetadata>(fx.item(fx.emptyPlaylistId)), false}});
        QCOMPARE(inserted.count(), 1); // a page is appended, nothing is reset
        QCOMPARE(tiles.count(), 3);

        const auto role = [&](int row, TileListModel::Role r) { return tiles.data(tiles.index(row), r); };
        QCOMPARE(role(0, TileListModel::TitleRole).toString(), QStringLiteral("Sines"));
        QCOMPARE(role(0, TileListModel::SubtitleRole).toString(), QStringLiteral("1997"));
        QVERIFY(role(0, TileListModel::CanAddToPlaylistRole).toBool());
        QVERIFY(role(0, TileListModel::IsFavoriteRole).toBool());
        const QUrl art = role(0, TileListModel::ImageUrlRole).toUrl();
        QCOMPARE(art.path(), QStringLiteral("/Items/%1/Images/Primary").arg(fx.albumId));
        QVERIFY(art.query().contains(QStringLiteral("fillWidth=400")));

        QCOMPARE(role(1, TileListModel::TitleRole).toString(), QStringLiteral("Road & Trip"));
        QCOMPARE(role(1, TileListModel::SubtitleRole).toString(), QString());
        QVERIFY(!role(1, TileListModel::CanAddToPlaylistRole).toBool());
        QVERIFY(!role(1, TileListModel::CanRemoveDownloadRole).toBool());
        QVERIFY(role(1, TileListModel::CanShuffleRole).toBool());

        QVERIFY(!actionsOf(tiles.menuEntries(1)).contains(QStringLiteral("delete")));
        tiles.setCanDelete(true);
        QCOMPARE(actionsOf(tiles.menuEntries(1)).last(), QStringLiteral("delete"));
        QVERIFY(tiles.menuEntries(3).isEmpty());
        QVERIFY(tiles.menuEntries(-1).isEmpty());
        tiles.trigger(7, QStringLiteral("play")); // out of range: nothing
        QVERIFY(fx.queueIds().isEmpty());
    }

    void albumActionsQueueTheAlbum_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("play") << "play";
        QTest::newRow("shuffle") << "shuffle";
        QTest::newRow("play next") << "playNext";
        QTest::newRow("play later") << "playLater";
    }
    void albumActionsQueueTheAlbum()
    {
        QFETCH(QString, action);
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), false}});
        tiles.trigger(0, action);
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 3; }));
        if (action == QLatin1String("shuffle")) {
            QStringList sorted = fx.queueIds();
            sorted.sort();
            QStringList expected = fx.albumTrackIds;
            expected.sort();
            QCOMPARE(sorted, expected);
        } else {
            QCOMPARE(fx.queueIds(), fx.albumTrackIds); // server order
        }
        // The album's tracks carry the album.
        QCOMPARE(fx.engine->playlist()->entries().first().metadata().albumName(), QStringLiteral("Sines"));
    }

    void playlistTileUsesTheFirstHundredEntries()
    {
        LibraryFixture fx;
        QStringList ids;
        for (int i = 0; i < 250; ++i)
            ids << fx.albumTrackIds.at(i % 3);
        // Distinct items: the queue drops repeats on insertion, not on play.
        const QString big = fx.server.library().addPlaylist(QStringLiteral("Long"), fx.userId, ids);
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<PlaylistMetadata>(fx.item(big)), false}});
        tiles.trigger(0, QStringLiteral("play"));
        QVERIFY(waitUntil([&] { return !fx.queueIds().isEmpty(); }));
        QCOMPARE(fx.queueIds().size(), 100);
        const auto r = fx.server.requestsTo(QStringLiteral("/Playlists/%1/Items").arg(big)).last();
        QCOMPARE(r.query.queryItemValue(QStringLiteral("Limit")), QStringLiteral("100"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("StartIndex")), QStringLiteral("0"));
    }

    void emptyAndFailedFetchesLeaveTheQueue()
    {
        LibraryFixture fx;
        fx.engine->play(fx.albumTracks(), 1);
        const QStringList before = fx.queueIds();
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<PlaylistMetadata>(fx.item(fx.emptyPlaylistId)), false},
                        {std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), false}});
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);

        tiles.trigger(0, QStringLiteral("play"));
        QVERIFY(waitUntil([&] { return !fx.server.requestsTo(QStringLiteral("/Playlists/%1/Items").arg(fx.emptyPlaylistId)).isEmpty(); }));
        test::spin(100);
        QCOMPARE(fx.queueIds(), before);
        QCOMPARE(notices.count(), 0);

        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        tiles.trigger(1, QStringLiteral("playNext"));
        QVERIFY(waitUntil([&] { return notices.count() == 1; }));
        QVERIFY(notices.first().first().toString().startsWith(QStringLiteral("“Sines” could not be queued")));
        QCOMPARE(fx.queueIds(), before);
    }

    void downloadsGoToTheStore()
    {
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.album2Id)}, false), false},
                        {std::make_shared<PlaylistMetadata>(fx.item(fx.playlistId)), false}});
        tiles.trigger(0, QStringLiteral("download"));
        tiles.trigger(1, QStringLiteral("download"));
        const auto done = [&](const QString &id) { return fx.store->downloadStatus(id).kind() == DownloadStatus::Kind::completed; };
        QVERIFY(waitUntil([&] { return done(fx.soloTrackId) && done(fx.albumTrackIds.at(0)) && done(fx.albumTrackIds.at(2)); }, 20000));
        QVERIFY(fx.store->metadataIndex().playlists.contains(fx.playlistId));
        QVERIFY(!done(fx.albumTrackIds.at(1))); // not on the playlist
    }

    void albumTrackIdsAreFetchedForTheSheet()
    {
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), false},
                        {std::make_shared<PlaylistMetadata>(fx.item(fx.playlistId)), false}});
        fx.server.clearRequests();
        QCOMPARE(await(tiles.trackIdsFor(fx.albumId)), fx.albumTrackIds);
        QCOMPARE(fx.server.requestsTo(QStringLiteral("/Items")).size(), 1); // a fresh fetch
        QCOMPARE(await(tiles.trackIdsFor(fx.playlistId)), QStringList());
        fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500));
        QVERIFY(awaitError<Error>(tiles.trackIdsFor(fx.albumId)));
        QVERIFY(awaitError<Error>(tiles.trackIdsFor(QStringLiteral("gone"))));
    }

    void deleteOnlyAfterConfirmation()
    {
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<PlaylistMetadata>(fx.item(fx.playlistId)), false}});
        QSignalSpy accepted(&tiles, &TileListModel::deleteAccepted);
        tiles.deleteConfirmed(0);
        QCOMPARE(accepted.count(), 0); // the page offers no deletion
        tiles.setCanDelete(true);
        tiles.trigger(0, QStringLiteral("delete")); // the view asks first; the model deletes nothing
        QCOMPARE(accepted.count(), 0);
        tiles.deleteConfirmed(3);
        QCOMPARE(accepted.count(), 0);
        tiles.deleteConfirmed(0);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().first().toString(), fx.playlistId);
    }

    void instantMixNeedsAClient()
    {
        LibraryFixture fx;
        TileListModel tiles;
        tiles.setUserContext(fx.userCtx.get());
        tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{fx.item(fx.albumId)}, false), false}});
        tiles.trigger(0, QStringLiteral("instantMix"));
        QVERIFY(waitUntil([&] { return !fx.queueIds().isEmpty(); }));
        QCOMPARE(fx.server.requestsTo(QStringLiteral("/Items/%1/InstantMix").arg(fx.albumId)).size(), 1);
    }

    void favouritesLeadThePlaylistGrid()
    {
        LibraryFixture fx;
        fx.server.library().setFavorite(fx.userId, fx.soloTrackId, true);
        TileListModel tiles;
        QAbstractItemModelTester tester(&tiles);
        tiles.setUserContext(fx.userCtx.get());
        tiles.setCanDelete(true);
        tiles.setTiles({{std::make_shared<PlaylistMetadata>(fx.item(fx.playlistId)), false}});
        tiles.setLeadsWithFavorites(true);
        tiles.appendTiles({{std::make_shared<PlaylistMetadata>(fx.item(fx.emptyPlaylistId)), false}});
        QCOMPARE(tiles.count(), 3);
        const auto role = [&](int row, TileListModel::Role r) { return tiles.data(tiles.index(row), r); };
        QCOMPARE(role(0, TileListModel::KindRole).toString(), QStringLiteral("favorites"));
        QCOMPARE(role(0, TileListModel::TitleRole).toString(), QStringLiteral("Favorites"));
        QCOMPARE(role(1, TileListModel::KindRole).toString(), QStringLiteral("item"));
        QCOMPARE(tiles.idAt(1), fx.playlistId);
        QCOMPARE(tiles.idAt(2), fx.emptyPlaylistId);
        QCOMPARE(tiles.rowsOf(fx.emptyPlaylistId), QList<int>{2});
        QCOMPARE(actionsOf(tiles.menuEntries(0)), (QStringList{"play", "shuffle", "playNext", "playLater", "", "download"}));
        QCOMPARE(actionsOf(tiles.menuEntries(1)).last(), QStringLiteral("delete"));

        tiles.trigger(0, QStringLiteral("favorite")); // not offered: nothing
        tiles.trigger(0, QStringLiteral("play"));
        QVERIFY(waitUntil([&] { return fx.queueIds() == QStringList{fx.soloTrackId}; }));
        QSignalSpy accepted(&tiles, &TileListModel::deleteAccepted);
        tiles.deleteConfirmed(0);
        tiles.deleteConfirmed(2);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.first().first().toString(), fx.emptyPlaylistId);

        tiles.setLeadsWithFavorites(false);
        QCOMPARE(tiles.idAt(0), fx.playlistId);
        QCOMPARE(tiles.rowsOf(fx.emptyPlaylistId), QList<int>{1});
    }

    void favoritesTile()
    {
        LibraryFixture fx;
        auto &lib = fx.server.library();
        QStringList favourites;
        for (int i = 0; i < 150; ++i) {
            const QString id = lib.addTrack(fx.album2Id, QStringLiteral("Fav %1").arg(i), i + 2, 60);
            lib.setFavorite(fx.userId, id, true);
            favourites << id;
        }
        FavoritesItemViewModel tile;
        tile.setUserContextObject(fx.userCtx.get());
        QCOMPARE(actionsOf(tile.menuEntries()), (QStringList{"play", "shuffle", "playNext", "playLater", "", "download"}));

        tile.trigger(QStringLiteral("play"));
        QVERIFY(waitUntil([&] { return fx.queueIds().size() == 100; }));
        const auto play = fx.server.requestsTo(QStringLiteral("/Items")).last().query;
        QCOMPARE(play.queryItemValue(QStringLiteral("Filters")), QStringLiteral("IsFavorite"));
        QCOMPARE(play.queryItemValue(QStringLiteral("Limit")), QStringLiteral("100"));
        QCOMPARE(play.queryItemValue(QStringLiteral("ParentId")), fx.viewId);
        QCOMPARE(fx.queueIds().first(), favourites.last()); // the most recently added first

        fx.server.clearRequests();
        tile.trigger(QStringLiteral("shuffle"));
        QVERIFY(waitUntil([&] { return !fx.server.requestsTo(QStringLiteral("/Items")).isEmpty(); }));
        QCOMPARE(fx.server.requestsTo(QStringLiteral("/Items")).last().query.queryItemValue(QStringLiteral("SortBy")),
                 QStringLiteral("Random"));

        // The download asks the store's client for up to 1000.
        fx.server.clearRequests();
        fx.server.injectFault(QStringLiteral("/Items/"), standin::Fault::withStatus(404)); // no audio: each track fails fast
        QSet<QString> failed;
        connect(fx.store->statusPublisher(), &DownloadStatusPublisher::statusPublished, this,
                [&](const QString &id, const DownloadStatus &status) {
                    if (status.kind() == DownloadStatus::Kind::failed)
                        failed.insert(id);
                });
        tile.trigger(QStringLiteral("download"));
        QVERIFY(waitUntil([&] { return !fx.server.requestsTo(QStringLiteral("/Items")).isEmpty(); }));
        QCOMPARE(fx.server.requestsTo(QStringLiteral("/Items")).first().query.queryItemValue(QStringLiteral("Limit")),
                 QStringLiteral("1000"));
        QVERIFY(waitUntil([&] { return failed.size() == 150; }, 30000)); // every favourite was tried
    }
};

LIRRA_TEST_CLASS(TileModelsTest)
#include "tst_tilemodels.moc"
