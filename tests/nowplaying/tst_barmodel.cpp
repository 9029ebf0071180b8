// The now-playing bar's view model over a real engine and the stand-in server: width gates,
// what the track group shows, transport and seek shortcuts, the reconciled heart, navigation
// and the instant mix.

#include "NowPlayingFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/FavoritesState.h"
#include "components/LibraryActions.h"
#include "nowplaying/BarPlacement.h"
#include "nowplaying/NowPlayingBarModel.h"
#include "nowplaying/PlayerShortcuts.h"
#include "session/Router.h"

#include "StandinServer.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;
using lirra::standin::Fault;

class BarModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widthGates_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("panelButtons");
        QTest::addColumn<bool>("modeButtons");
        QTest::addColumn<bool>("volumeSlider");
        QTest::newRow("before measuring") << 0.0 << false << false << false;
        QTest::newRow("599.5") << 599.5 << false << false << false;
        QTest::newRow("600") << 600.0 << true << false << false;
        QTest::newRow("759") << 759.0 << true << false << false;
        QTest::newRow("760") << 760.0 << true << true << false;
        QTest::newRow("879") << 879.0 << true << true << false;
        QTest::newRow("880") << 880.0 << true << true << true;
        QTest::newRow("1000") << 1000.0 << true << true << true;
    }
    void widthGates()
    {
        QFETCH(qreal, width);
        QFETCH(bool, panelButtons);
        QFETCH(bool, modeButtons);
        QFETCH(bool, volumeSlider);
        NowPlayingBarModel bar;
        QSignalSpy changed(&bar, &NowPlayingBarModel::widthChanged);
        bar.setWidth(width);
        QCOMPARE(changed.size(), width == 0 ? 0 : 1);
        QCOMPARE(bar.showsPanelButtons(), panelButtons);
        QCOMPARE(bar.showsModeButtons(), modeButtons);
        QCOMPARE(bar.showsVolumeSlider(), volumeSlider);
    }

    // The bar over a content column: at most 1000 wide, 20 in from each side, centred, 12 above
    // the bottom; never negative.
    void placement_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("barX");
        QTest::addColumn<qreal>("barWidth");
        QTest::newRow("1400 at 220") << 220.0 << 1400.0 << 420.0 << 1000.0;
        QTest::newRow("700 at 0") << 0.0 << 700.0 << 20.0 << 660.0;
        QTest::newRow("1040 exactly") << 0.0 << 1040.0 << 20.0 << 1000.0;
        QTest::newRow("780 at 220") << 220.0 << 780.0 << 240.0 << 740.0;
        QTest::newRow("too narrow") << 0.0 << 30.0 << 15.0 << 0.0;
    }
    void placement()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, width);
        QFETCH(qreal, barX);
        QFETCH(qreal, barWidth);
        const BarPlacement::Frame frame = BarPlacement::frameFor(x, width, 800);
        QCOMPARE(frame.x, barX);
        QCOMPARE(frame.width, barWidth);
        QCOMPARE(frame.y, 800.0 - 12 - 60);
    }

    // Shown while a track is current, the column measured and the full-screen player closed.
    void placementVisibility()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        BarPlacement place;
        place.setUserContextObject(s.context.get());
        place.setContentWidth(900);
        QVERIFY(!place.isVisible());
        QCOMPARE(s.context->reservedNowPlayingBarHeight(), 0);
        QSignalSpy reserved(s.context.get(), &UserContext::reservedNowPlayingBarHeightChanged);
        QVERIFY(s.play(0));
        QVERIFY(place.isVisible());
        QCOMPARE(s.context->reservedNowPlayingBarHeight(), 72);
        QCOMPARE(reserved.size(), 1);
        place.setContentWidth(0); // not measured
        QVERIFY(!place.isVisible());
        place.setContentWidth(900);
        s.context->setShowFullscreenPlayer(true);
        QVERIFY(!place.isVisible());
        s.context->setShowFullscreenPlayer(false);
        s.engine->stop();
        QVERIFY(!place.isVisible());
        QCOMPARE(s.context->reservedNowPlayingBarHeight(), 0);
        QCOMPARE(reserved.size(), 4);
    }

    // The menus offer what the track allows; below 600 the panels move into the "more" menu.
    void menus()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(bar.moreMenu().isEmpty());
        const auto actions = [](const QVariantList &entries) {
            QStringList out;
            for (const QVariant &e : entries)
                out.append(e.toMap().value("kind").toString() == u"divider" ? QStringLiteral("-") : e.toMap().value("action").toString());
            return out;
        };
        QVERIFY(s.play(0));
        bar.setWidth(599.5);
        QCOMPARE(actions(bar.moreMenu()), (QStringList{"instantMix", "addToPlaylist", "-", "goToAlbum", "goToArtist", "-",
                                                        "lyrics", "queue", "-", "miniPlayer"}));
        bar.setWidth(600);
        QCOMPARE(actions(bar.moreMenu()), (QStringList{"instantMix", "addToPlaylist", "-", "goToAlbum", "goToArtist", "-",
                                                        "miniPlayer"}));
        QCOMPARE(actions(bar.contextMenu()), (QStringList{"instantMix", "-", "addToPlaylist"}));

        TrackMetadata bare;
        bare.raw.Id = s.album[0].raw.Id;
        QVERIFY(s.play(0, {bare}));
        QCOMPARE(actions(bar.moreMenu()), (QStringList{"instantMix", "addToPlaylist", "-", "miniPlayer"}));
        bar.runMenuAction("queue");
        QCOMPARE(s.context->nowPlayingPanel(), UserContext::NowPlayingPanel::queue);
    }

    // Title, credit line and links follow the queue's current entry; a track without name or
    // artists reads "Unknown".
    void trackGroupFollowsTheQueue()
    {
        Session s;
        QVERIFY(s.start({3, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(!bar.hasQueue() && !bar.hasCurrentTrack());
        QCOMPARE(bar.title(), QString());
        QVERIFY(bar.artists().isEmpty());

        QSignalSpy track(&bar, &NowPlayingBarModel::trackChanged);
        QVERIFY(s.play(0));
        QVERIFY(bar.hasCurrentTrack());
        QCOMPARE(bar.title(), QStringLiteral("Tone 1"));
        const QVariantList artists = bar.artists();
        QCOMPARE(artists.size(), 2);
        QCOMPARE(artists[0].toMap().value("name").toString(), QStringLiteral("Ada"));
        QCOMPARE(artists[1].toMap().value("id").toString(), s.artistB);
        QCOMPARE(bar.albumName(), QStringLiteral("Sines"));
        QVERIFY(bar.hasAlbum());
        QVERIFY(bar.artworkUrl().toString().startsWith(s.server.url().toString()));
        QVERIFY(bar.artworkUrl().query().contains(QLatin1String("120")));
        QCOMPARE(bar.playPauseSymbol(), QStringLiteral("pause.fill"));
        QVERIFY(!track.isEmpty());

        track.clear();
        s.engine->next(false);
        QVERIFY(waitUntil([&] { return bar.title() == QLatin1String("Tone 2"); }));
        QCOMPARE(bar.artists().size(), 1);
        QVERIFY(!track.isEmpty());

        // A track the server sent without a name, artists or album.
        TrackMetadata bare;
        bare.raw.Id = s.album[2].raw.Id;
        QVERIFY(s.play(0, {bare}));
        QCOMPARE(bar.title(), QStringLiteral("Unknown"));
        QVERIFY(bar.artists().isEmpty());
        QCOMPARE(bar.albumName(), QStringLiteral("Unknown"));
        QVERIFY(!bar.hasAlbum());
        bar.openAlbum(); // nothing to open
        bar.openArtist();

        s.engine->stop();
        QVERIFY(!bar.hasCurrentTrack());
        QCOMPARE(bar.playPauseSymbol(), QStringLiteral("play.fill"));
    }

    // Previous, play/pause and next by the bar, and the stopped report of the entry previous
    // leaves; without a queue they do nothing and the seek shortcuts still answer.
    void transport()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        for (const QString action : {"playPause", "previous", "next"}) {
            QVERIFY(!bar.isActionEnabled(action));
            bar.trigger(action);
        }
        QVERIFY(bar.isActionEnabled("seekBackward") && bar.isActionEnabled("seekForward"));
        bar.trigger("seekForward"); // no time known: nothing
        QVERIFY(!s.engine->hasPlaylist());

        QVERIFY(s.play(3));
        const QString fourth = s.currentId();
        bar.trigger("previous");
        QVERIFY(waitUntil([&] { return s.stoppedReportsFor(fourth) == 1; }));
        QVERIFY(waitUntil([&] { return s.engine->playlist()->index() == 2 && s.waitPlaying(); }));
        QVERIFY(s.position() < 3);

        bar.togglePlayPause();
        QVERIFY(waitUntil([&] { return !bar.isPlaying(); }));
        QCOMPARE(bar.playPauseSymbol(), QStringLiteral("play.fill"));
        bar.trigger("playPause");
        QVERIFY(waitUntil([&] { return bar.isPlaying(); }));

        bar.trigger("next");
        QVERIFY(waitUntil([&] { return s.engine->playlist()->index() == 3; }));

        // At the first entry, previous restarts it from the start, also when paused.
        QVERIFY(s.play(0));
        s.engine->seek(12);
        QVERIFY(waitUntil([&] { return s.position() >= 12; }));
        s.engine->pause();
        QVERIFY(waitUntil([&] { return !s.engine->isPlaying(); }));
        const QString first = s.currentId();
        const int before = s.stoppedReportsFor(first);
        bar.previousTrack();
        QVERIFY(waitUntil([&] { return s.stoppedReportsFor(first) == before + 1; }));
        QVERIFY(s.waitPlaying());
        QCOMPARE(s.engine->playlist()->index(), 0);
        QVERIFY(s.position() < 5);
    }

    // The server going away while a track plays: the session is told why, the queue holds at
    // the entry that failed, and Play goes on with it once the server answers again.
    void outageHoldsAndPlayGoesOn()
    {
        Session s;
        QVERIFY(s.start({3, 30}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QSignalSpy notices(ActionNotices::of(s.context.get()), &ActionNotices::posted);
        QVERIFY(s.play(1));
        QVERIFY(waitUntil([&] { return s.position() > 1; }));
        s.server.stopListening();
        QVERIFY2(waitUntil([&] { return !notices.isEmpty(); }, 30000), "the outage is told");
        QVERIFY(notices.first().at(0).toString().contains(QLatin1String("server")));
        // The playing track may still play out what it had read; the entry that failed holds.
        QCOMPARE(s.engine->playlist()->size(), 3);
        const qint64 held = s.engine->playlist()->index();
        QVERIFY2(held == 1 || held == 2, qPrintable(QString::number(held)));
        QVERIFY(!bar.isPlaying());
        QCOMPARE(bar.playPauseSymbol(), QStringLiteral("play.fill"));

        QVERIFY(s.server.resumeListening());
        bar.togglePlayPause();
        QVERIFY(s.waitPlaying());
        QCOMPARE(s.engine->playlist()->index(), held);
    }

    void seekShortcuts_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("expected");
        QTest::newRow("back from 4.2 to 0") << 4.2 << "seekBackward" << 0.0;
        QTest::newRow("back from 75 to 65") << 75.0 << "seekBackward" << 65.0;
        QTest::newRow("forward from 30 to 40") << 30.0 << "seekForward" << 40.0;
        QTest::newRow("forward near the end stops short of it") << 85.0 << "seekForward" << 89.5;
    }
    void seekShortcuts()
    {
        QFETCH(double, at);
        QFETCH(QString, action);
        QFETCH(double, expected);
        Session s;
        QVERIFY(s.start({1, 90}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(s.play(0));
        s.engine->seek(at);
        QVERIFY(waitUntil([&] { return !s.engine->isSeeking() && s.position() >= at - 0.2; }));
        bar.trigger(action);
        QVERIFY(s.engine->isSeeking());
        // Playing on between the two seeks moves the target by that little.
        QVERIFY2(qAbs(*s.engine->isSeeking() - expected) < 0.5, qPrintable(QString::number(*s.engine->isSeeking())));
        if (expected == 0 || expected == 89.5)
            QCOMPARE(*s.engine->isSeeking(), expected);
        QVERIFY(waitUntil([&] { return !s.engine->isSeeking(); }));
        if (expected < 85) // near the end the track runs out right after
            QVERIFY2(s.position() >= expected - 0.2 && s.position() < expected + 1.5, qPrintable(QString::number(s.position())));
    }

    // The heart turns at once and the server is told; a success may start the automatic
    // download, a refusal puts the heart back, says so and downloads nothing. The flag is the
    // session's, so leaving the track and coming back shows it.
    void favourite_data()
    {
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<bool>("serverFails");
        QTest::newRow("mark") << false << false;
        QTest::newRow("mark with automatic download") << true << false;
        QTest::newRow("mark refused") << true << true;
    }
    void favourite()
    {
        QFETCH(bool, autoDownload);
        QFETCH(bool, serverFails);
        Session s;
        QVERIFY(s.start({2, 20}));
        s.context->settings()->setAutoDownloadFavoritedTrack(autoDownload);
        if (serverFails)
            s.server.injectFault(QStringLiteral("/UserFavoriteItems"), Fault::withStatus(500));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(s.play(0));
        const QString id = s.currentId();
        QVERIFY(!bar.isFavorite());
        FavoritesState *favorites = FavoritesState::of(s.context.get());
        QSignalSpy notices(ActionNotices::of(s.context.get()), &ActionNotices::posted);

        bar.flipFavorite();
        QVERIFY(bar.isFavorite()); // before the server answered
        QVERIFY(waitUntil([&] { return !favorites->isSending(id); }));
        QCOMPARE(s.requestsTo(QStringLiteral("/UserFavoriteItems/") + id).size(), 1);
        QCOMPARE(s.requestsTo(QStringLiteral("/UserFavoriteItems/") + id).first().method, QByteArray("POST"));
        QCOMPARE(bar.isFavorite(), !serverFails);
        QCOMPARE(notices.size(), serverFails ? 1 : 0);

        // The download (or its absence) shows on the server as a request for the item.
        const auto storeRequests = [&] { return s.requestsTo(QStringLiteral("/Items/") + id).size(); };
        if (autoDownload && !serverFails)
            QVERIFY(waitUntil([&] { return storeRequests() > 0; }));
        else {
            spin(300);
            QCOMPARE(storeRequests(), 0);
        }

        s.engine->next(false);
        QVERIFY(waitUntil([&] { return s.currentId() != id; }));
        QVERIFY(!bar.isFavorite());
        s.engine->previous();
        QVERIFY(waitUntil([&] { return s.currentId() == id; }));
        QCOMPARE(bar.isFavorite(), !serverFails);
    }

    // Quick clicks while a call runs: only the latest wish is sent, after the call ended, so the
    // server ends where the heart shows.
    void favouriteLatestWishWins_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QByteArrayList>("methods");
        QTest::newRow("three clicks: one mark") << 3 << QByteArrayList{"POST"};
        QTest::newRow("two clicks: mark then unmark") << 2 << QByteArrayList{"POST", "DELETE"};
    }
    void favouriteLatestWishWins()
    {
        QFETCH(int, clicks);
        QFETCH(QByteArrayList, methods);
        Session s;
        QVERIFY(s.start({1, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(s.play(0));
        const QString id = s.currentId();
        s.server.injectFault(QStringLiteral("/UserFavoriteItems"), Fault::delay(300), 1);
        FavoritesState *favorites = FavoritesState::of(s.context.get());
        for (int i = 0; i < clicks; ++i)
            bar.flipFavorite();
        const bool last = clicks % 2 == 1;
        QCOMPARE(bar.isFavorite(), last);
        QVERIFY(favorites->isSending(id));
        QVERIFY(waitUntil([&] { return !favorites->isSending(id); }));
        QByteArrayList sent;
        for (const auto &r : s.requestsTo(QStringLiteral("/UserFavoriteItems/") + id))
            sent.append(r.method);
        QCOMPARE(sent, methods);
        QCOMPARE(bar.isFavorite(), last);
    }

    // Album and artist pages open on the router on screen; without one nothing happens.
    void navigation()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        QVERIFY(s.play(0));
        QSignalSpy settled(&bar, &NowPlayingBarModel::navigationSettled);

        bar.openAlbum(); // no router yet: fetched and dropped
        QVERIFY(settled.wait(5000));
        QCOMPARE(settled.takeFirst().at(0).toBool(), false);
        QCOMPARE(s.requestsTo(QStringLiteral("/Items/") + s.albumId).size(), 1);
        Router router;
        s.context->setCurrentRouter(&router);
        bar.openAlbum();
        QVERIFY(settled.wait(5000));
        QCOMPARE(router.depth(), 1);
        QCOMPARE(std::get<AlbumMetadata>(router.path().first()).raw.Id, s.albumId);

        bar.openArtist(s.artistB);
        QVERIFY(settled.wait(5000));
        QCOMPARE(router.depth(), 2);
        QCOMPARE(std::get<ArtistMetadata>(router.path().last()).raw.Id, s.artistB);
        bar.openArtist(); // the first artist
        QVERIFY(settled.wait(5000));
        QCOMPARE(std::get<ArtistMetadata>(router.path().last()).raw.Id, s.artistA);
        settled.clear();
        bar.openArtist(QStringLiteral("not-an-artist-of-the-track"));
        QVERIFY(!settled.wait(300));
        QCOMPARE(router.depth(), 3);

        // A failed fetch opens nothing.
        s.server.injectFault(QStringLiteral("/Items/") + s.albumId, Fault::withStatus(500));
        bar.openAlbum();
        QVERIFY(settled.wait(5000));
        QCOMPARE(settled.first().at(0).toBool(), false);
        QCOMPARE(router.depth(), 3);
        s.context->setCurrentRouter(nullptr);
    }

    // Panels and windows: the full-screen player opens on the chosen panel, add to playlist
    // needs a track.
    void panelsAndSheets()
    {
        Session s;
        QVERIFY(s.start({1, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        bar.presentAddToPlaylist();
        QVERIFY(!bar.showAddToPlaylistPage());
        QVERIFY(s.play(0));
        bar.presentAddToPlaylist();
        QVERIFY(bar.showAddToPlaylistPage());

        bar.showPanel("queue");
        QCOMPARE(s.context->nowPlayingPanel(), UserContext::NowPlayingPanel::queue);
        QVERIFY(s.context->showFullscreenPlayer());
        QCOMPARE(s.context->reservedNowPlayingBarHeight(), 0);
        s.context->setShowFullscreenPlayer(false);
        QCOMPARE(s.context->reservedNowPlayingBarHeight(), 72);
        bar.showNowPlaying(); // keeps the panel chosen last
        QCOMPARE(s.context->nowPlayingPanel(), UserContext::NowPlayingPanel::queue);
        QVERIFY(s.context->showFullscreenPlayer());

        QSignalSpy mini(&bar, &NowPlayingBarModel::miniPlayerRequested);
        bar.showMiniPlayer();
        QCOMPARE(mini.size(), 1);
    }

    // An instant mix of the current track replaces the queue once, also after two quick
    // clicks; an engine without a client starts none.
    void instantMix()
    {
        Session s;
        QVERIFY(s.start({3, 20}));
        NowPlayingBarModel bar;
        bar.setUserContext(s.context.get());
        bar.startInstantMix(); // nothing current
        QVERIFY(s.play(0, {s.album[1]}));
        const QString seed = s.currentId();
        s.server.injectFault(QStringLiteral("/Items/") + seed + QStringLiteral("/InstantMix"), Fault::delay(200), 1);
        bar.startInstantMix();
        bar.startInstantMix();
        QVERIFY(waitUntil([&] { return s.engine->playlist()->size() > 1; }));
        QCOMPARE(s.requestsTo(QStringLiteral("/Items/") + seed + QStringLiteral("/InstantMix")).size(), 1);

        NowPlayingBarModel offline;
        PlaybackEngine::Options options;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>();
        options.settingsFile = s.dir.filePath(QStringLiteral("other.conf"));
        PlaybackEngine unbound(std::move(options));
        offline.setEngine(&unbound);
        offline.startInstantMix();
        QVERIFY(!unbound.hasPlaylist());
    }

    // A play from a tile or list action started twice while its list is still coming plays once.
    void secondPlayWhileFetchingIsIgnored()
    {
        Session s;
        QVERIFY(s.start({2, 20}));
        int fetches = 0;
        const QList<TrackMetadata> album = s.album;
        LibraryActions::Fetch fetch = [&fetches, album](JellyfinClient) -> QCoro::Task<QList<TrackMetadata>> {
            ++fetches;
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
            co_return album;
        };
        QSignalSpy queues(s.engine.get(), &PlaybackEngine::playlistChanged);
        LibraryActions::queue(*s.context, fetch, LibraryActions::Queueing::play, QStringLiteral("Sines"));
        LibraryActions::queue(*s.context, fetch, LibraryActions::Queueing::play, QStringLiteral("Sines"));
        QVERIFY(s.waitPlaying());
        QCOMPARE(fetches, 1);
        QCOMPARE(s.engine->playlist()->size(), 2);
        // Once it ended, the same action plays again.
        const QUuid first = s.engine->playlist()->entries().first().id;
        LibraryActions::queue(*s.context, fetch, LibraryActions::Queueing::play, QStringLiteral("Sines"));
        QVERIFY(waitUntil([&] { return s.engine->playlist()->entries().first().id != first; }));
        QCOMPARE(fetches, 2);
    }

    // The shortcut table names only actions the bar runs, each once with a sequence.
    void shortcutTable()
    {
        NowPlayingBarModel bar;
        QStringList actions;
        for (const QVariant &row : PlayerShortcuts::rows("bar")) {
            const QVariantMap m = row.toMap();
            actions.append(m.value("action").toString());
            QVERIFY(!QKeySequence(m.value("sequence").toString()).isEmpty());
            QVERIFY(!m.value("description").toString().isEmpty());
        }
        QCOMPARE(actions, (QStringList{"playPause", "previous", "next", "seekBackward", "seekForward"}));
        QCOMPARE(PlayerShortcuts::rows("volume").size(), 3);
    }
};

LIRRA_TEST_CLASS(BarModelTest)
#include "tst_barmodel.moc"
