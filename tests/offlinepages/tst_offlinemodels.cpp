// The offline pages' models over a real store folder filled by the download store from the
// stand-in server: the tiles' gates and menus, the downloads list and its display mode, the
// album and playlist pages with the server stopped, a track whose file went missing, and the
// removals with their questions, their notices and their failures.

#include "components/LibraryFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "pages/offline/DownloadedViewModel.h"
#include "pages/offline/OfflineAlbumMetadataItem.h"
#include "pages/offline/OfflineDetailViewModel.h"
#include "pages/offline/OfflineLibrary.h"
#include "pages/offline/OfflinePlaylistMetadataItem.h"
#include "session/Router.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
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

// The fixture's album and playlist downloaded as original files.
struct Downloaded : LibraryFixture {
    Router router;
    QStringList notices;  // everything told to the user, in order
    QStringList failures; // of which the failures

    Downloaded()
    {
        QList<BaseItemDto> items;
        for (const QString &id : albumTrackIds)
            items << item(id);
        await(store->downloadAlbumTracks(items, DownloadQuality::original()));
        await(store->downloadPlaylist(playlistId, QStringLiteral("Road & Trip"), std::nullopt, DownloadQuality::original()));
        userCtx->setCurrentRouter(&router);
        QObject::connect(ActionNotices::of(userCtx.get()), &ActionNotices::posted,
                         [this](const QString &m) { notices << m; failures << m; });
        QObject::connect(ActionNotices::of(userCtx.get()), &ActionNotices::informed,
                         [this](const QString &m) { notices << m; });
    }

    void stopServer()
    {
        for (QTcpServer *listener : server.servers())
            listener->close();
    }
    // What reached the server apart from the engine's playback reports.
    int pageRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith(QLatin1String("/Sessions")) ? 0 : 1;
        return n;
    }
    QString audioPath(const QString &trackId) const { return store->localFileURL(trackId).toLocalFile(); }
    QVariant albumRoute() const
    {
        const DownloadedAlbum album = DownloadedAlbum::albums(store->metadataIndex().tracks.values()).first();
        return QVariant::fromValue(Route(OfflineAlbumDetailWrapper{AlbumMetadata{album.asBaseItem()}, album.albumId}));
    }
    QVariant playlistRoute() const
    {
        return QVariant::fromValue(Route(OfflinePlaylistDetailWrapper{store->metadataIndex().playlists.value(playlistId)}));
    }
};

} // namespace

class OfflineModelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Both offline tiles: shuffle and remove, never download or add to a playlist, no track
    // ids, and a menu without anything that would ask the server.
    void tileGates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("album") << QStringLiteral("albums");
        QTest::newRow("playlist") << QStringLiteral("playlists");
    }
    void tileGates()
    {
        QFETCH(QString, mode);
        Downloaded fx;
        DownloadedViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.setDisplayMode(mode);
        OfflineTileListModel *tiles = vm.tiles();
        QCOMPARE(tiles->count(), 1);
        const QModelIndex row = tiles->index(0);
        QCOMPARE(row.data(TileListModel::CanShuffleRole).toBool(), true);
        QCOMPARE(row.data(TileListModel::CanDownloadRole).toBool(), false);
        QCOMPARE(row.data(TileListModel::CanRemoveDownloadRole).toBool(), true);
        QCOMPARE(row.data(TileListModel::CanAddToPlaylistRole).toBool(), false);
        QCOMPARE(await(tiles->tileAt(0)->getTrackIds(*fx.userCtx)), QStringList());
        QCOMPARE(actionsOf(tiles->menuEntries(0)),
                 (QStringList{"play", "shuffle", "playNext", "playLater", QString(), "removeDownload"}));
        // Actions outside the gates do nothing (no download, no favourite, no instant mix).
        const int before = fx.pageRequests();
        for (const QString &action : {"download", "favorite", "instantMix", "addToPlaylist"})
            tiles->trigger(0, action);
        spin(200);
        QCOMPARE(fx.pageRequests(), before);
    }

    // The downloads list: albums from the index with their artwork file, playlists with their
    // names; the display mode is the stored key the main page's menu writes too; a tile opens
    // its offline page on the current router.
    void downloadsList()
    {
        Downloaded fx;
        DownloadedViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        QCOMPARE(vm.displayMode(), QStringLiteral("albums"));
        QCOMPARE(vm.tiles(), vm.albums());
        const QModelIndex album = vm.albums()->index(0);
        QCOMPARE(album.data(TileListModel::TitleRole).toString(), QStringLiteral("Sines"));
        QCOMPARE(album.data(TileListModel::SubtitleRole).toString(), QStringLiteral("The Tones"));
        const QUrl art = album.data(TileListModel::ImageUrlRole).toUrl();
        QVERIFY(art.isLocalFile() && QFile::exists(art.toLocalFile()));
        QCOMPARE(vm.playlists()->index(0).data(TileListModel::TitleRole).toString(), QStringLiteral("Road & Trip"));
        QCOMPARE(vm.playlists()->index(0).data(TileListModel::SubtitleRole).toString(), QStringLiteral("2 songs"));

        // The main page's menu: another binding of the same key.
        QSignalSpy modeChanged(&vm, &DownloadedViewModel::displayModeChanged);
        StoredSettings menu(fx.settingsFile());
        menu.setDownloadsDisplayMode(DownloadedDisplayMode::playlists);
        QVERIFY(modeChanged.count() >= 1);
        QCOMPARE(vm.tiles(), vm.playlists());
        vm.setDisplayMode(QStringLiteral("albums"));
        QCOMPARE(menu.downloadsDisplayMode(), DownloadedDisplayMode::albums);

        vm.open(0);
        QCOMPARE(fx.router.depth(), 1);
        const Destination d = destinationFor(fx.router.path().first());
        QCOMPARE(d.component, QStringLiteral("OfflineAlbumDetailPage"));
        QCOMPARE(d.title.value_or(QString()), QStringLiteral("Sines"));
        QCOMPARE(d.subtitle.value_or(QString()), QStringLiteral("The Tones"));
        vm.setDisplayMode(QStringLiteral("playlists"));
        vm.open(0);
        QCOMPARE(destinationFor(fx.router.path().last()).title.value_or(QString()), QStringLiteral("Road & Trip"));

        // A new download shows without asking.
        QList<BaseItemDto> solo{fx.item(fx.soloTrackId)};
        await(fx.store->downloadAlbumTracks(solo, DownloadQuality::original()));
        QTRY_COMPARE(vm.albums()->count(), 2);
        QCOMPARE(vm.albums()->index(0).data(TileListModel::TitleRole).toString(), QStringLiteral("Duets")); // newest first
    }

    // With the server stopped, the album page lists its tracks in order with the stored
    // artwork and plays them from the files; the playlist page keeps playlist order.
    void pagesPlayWithTheServerStopped()
    {
        Downloaded fx;
        fx.stopServer();

        OfflineAlbumDetailViewModel album;
        album.setUserContextObject(fx.userCtx.get());
        album.setRoute(fx.albumRoute());
        QCOMPARE(album.title(), QStringLiteral("Sines"));
        QCOMPARE(album.subtitle(), QStringLiteral("The Tones"));
        QVERIFY(album.detailText().startsWith(QStringLiteral("1997 • 3 songs")));
        QVERIFY(album.artworkUrl().isLocalFile() && QFile::exists(album.artworkUrl().toLocalFile()));
        OfflineTrackListModel *rows = album.tracks();
        QCOMPARE(rows->tracks().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows->trackIdAt(i), fx.albumTrackIds.at(i));
        rows->rowAppeared(0);
        QTRY_COMPARE(rows->index(0).data(TrackListModel::DownloadMarkRole).toInt(), int(TrackListModel::DownloadMark::Completed));

        rows->handleTap(1);
        QTRY_VERIFY(fx.engine->isPlaying());
        QCOMPARE(fx.queueIds(), fx.albumTrackIds);
        QCOMPARE(fx.currentId(), fx.albumTrackIds.at(1));

        OfflinePlaylistDetailViewModel playlist;
        playlist.setUserContextObject(fx.userCtx.get());
        playlist.setRoute(fx.playlistRoute());
        QCOMPARE(playlist.title(), QStringLiteral("Road & Trip"));
        QCOMPARE(playlist.tracks()->tracks().size(), 2);
        QCOMPARE(playlist.tracks()->trackIdAt(0), fx.albumTrackIds.at(2));
        playlist.play();
        QTRY_COMPARE(fx.currentId(), fx.albumTrackIds.at(2));
        QCOMPARE(fx.queueIds(), (QStringList{fx.albumTrackIds.at(2), fx.albumTrackIds.at(0)}));
    }

    // Online, the pages and tiles ask the server nothing (only the engine reports playback).
    void pagesNeverAskTheServer()
    {
        Downloaded fx;
        fx.server.clearRequests();
        DownloadedViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        OfflineAlbumDetailViewModel album;
        album.setUserContextObject(fx.userCtx.get());
        album.setRoute(fx.albumRoute());
        album.play();
        QTRY_VERIFY(fx.engine->isPlaying());
        vm.albums()->trigger(0, QStringLiteral("playLater"));
        vm.playlists()->trigger(0, QStringLiteral("shuffle"));
        QTRY_COMPARE(fx.queueIds().size(), 2);
        album.tracks()->menuEntries(0);
        QCOMPARE(fx.pageRequests(), 0);
    }

    // A track whose file went missing reads "Not downloaded", offers only its removal and is
    // left out of every play; tapping it says so.
    void missingFileIsSkipped()
    {
        Downloaded fx;
        QVERIFY(QFile::remove(fx.audioPath(fx.albumTrackIds.at(0))));
        OfflineAlbumDetailViewModel album;
        album.setUserContextObject(fx.userCtx.get());
        album.setRoute(fx.albumRoute());
        OfflineTrackListModel *rows = album.tracks();
        QCOMPARE(rows->tracks().size(), 3);
        QCOMPARE(rows->playableCount(), 2);
        QCOMPARE(rows->index(0).data(TrackListModel::ArtistTextRole).toString(), QStringLiteral("Not downloaded"));
        QCOMPARE(rows->index(0).data(TrackListModel::DownloadMarkRole).toInt(), int(TrackListModel::DownloadMark::NoMark));
        QCOMPARE(actionsOf(rows->menuEntries(0)), QStringList{"removeDownload"});

        rows->handleTap(0);
        QTRY_COMPARE(fx.notices.size(), 1);
        QVERIFY(fx.notices.first().contains(QStringLiteral("is not downloaded")));
        QVERIFY(!fx.engine->playlist());

        album.play();
        QTRY_VERIFY(fx.engine->isPlaying());
        fx.engine->pause(); // the test sink runs faster than the clock
        QCOMPARE(fx.queueIds(), fx.albumTrackIds.mid(1));

        // The tile plays the same way.
        DownloadedViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        vm.albums()->trigger(0, QStringLiteral("play"));
        QTRY_COMPARE(fx.currentId(), fx.albumTrackIds.at(1));
        QCOMPARE(fx.queueIds(), fx.albumTrackIds.mid(1));
    }

    // Removals ask first, then say what went; a failure keeps the row and says why.
    void removals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("notice");
        QTest::newRow("album") << "album" << false << "Removed “Sines” (3 songs).";
        QTest::newRow("playlist") << "playlist" << false << "Removed the playlist “Road & Trip”; its songs stay downloaded.";
        QTest::newRow("track") << "track" << false << "Removed the download of “Tone 2”.";
        QTest::newRow("album fails") << "album" << true << "“Sines” could not be removed: Failed to save the download index";
        QTest::newRow("playlist fails") << "playlist" << true << "“Road & Trip” could not be removed: Failed to save the download index";
        QTest::newRow("track fails") << "track" << true << "“Tone 2” could not be removed: Failed to save the download index";
    }
    void removals()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fails);
        QFETCH(QString, notice);
        Downloaded fx;
        DownloadedViewModel vm;
        vm.setUserContextObject(fx.userCtx.get());
        OfflineAlbumDetailViewModel album;
        album.setUserContextObject(fx.userCtx.get());
        album.setRoute(fx.albumRoute());
        const QString trackFile = fx.audioPath(fx.albumTrackIds.at(1));

        QString askedId, question;
        auto ask = [&](const QString &id, const QString &q) { askedId = id; question = q; };
        connect(vm.albums(), &OfflineTileListModel::removalRequested, this, ask);
        connect(vm.playlists(), &OfflineTileListModel::removalRequested, this, ask);
        connect(album.tracks(), &OfflineTrackListModel::removalRequested, this, ask);
        if (kind == "album")
            vm.albums()->trigger(0, QStringLiteral("removeDownload"));
        else if (kind == "playlist")
            vm.playlists()->trigger(0, QStringLiteral("removeDownload"));
        else
            album.tracks()->trigger(1, QStringLiteral("removeDownload"));
        // Asked, nothing removed yet.
        QVERIFY(!question.isEmpty());
        QCOMPARE(fx.store->metadataIndex().tracks.size(), 3);
        QCOMPARE(fx.store->metadataIndex().playlists.size(), 1);
        if (kind == "album")
            QCOMPARE(question, QStringLiteral("Remove the downloaded album “Sines” (3 songs) from this computer?"));

        if (fails) {
            // The index cannot be written: a folder stands where its file goes.
            QFile::remove(fx.store->metadataFilePath());
            QVERIFY(QDir().mkpath(fx.store->metadataFilePath() + QStringLiteral("/blocked")));
        }
        if (kind == "album")
            vm.albums()->removeConfirmed(askedId);
        else if (kind == "playlist")
            vm.playlists()->removeConfirmed(askedId);
        else
            album.tracks()->removeConfirmed(askedId);

        QCOMPARE(fx.notices.size(), 1);
        QVERIFY2(fx.notices.first().startsWith(notice), qPrintable(fx.notices.first()));
        QCOMPARE(fx.failures.size(), fails ? 1 : 0); // a success is news, not a failure
        if (fails) {
            // Every row stays.
            QCOMPARE(vm.albums()->count(), 1);
            QCOMPARE(vm.playlists()->count(), 1);
            QCOMPARE(album.tracks()->rowCount(), 3);
            return;
        }
        if (kind == "album") {
            QCOMPARE(vm.albums()->count(), 0);
            QVERIFY(fx.store->metadataIndex().tracks.isEmpty());
            QVERIFY(album.isEmpty());
            QVERIFY(!QFile::exists(trackFile));
            QCOMPARE(vm.playlists()->count(), 1); // the playlist record stays
        } else if (kind == "playlist") {
            QCOMPARE(vm.playlists()->count(), 0);
            QCOMPARE(fx.store->metadataIndex().tracks.size(), 3); // its songs stay
            QCOMPARE(vm.albums()->count(), 1);
        } else {
            QCOMPARE(album.tracks()->rowCount(), 2);
            QVERIFY(!QFile::exists(trackFile));
            QCOMPARE(vm.albums()->index(0).data(TileListModel::TitleRole).toString(), QStringLiteral("Sines"));
        }
    }
};

LIRRA_TEST_CLASS(OfflineModelsTest)
#include "tst_offlinemodels.moc"
