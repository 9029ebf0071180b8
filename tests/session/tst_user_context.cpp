#include "SessionFixture.h"
#include "StandinServer.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include "api/CustomHeaders.h"
#include "downloads/JellyfinDownloadManager.h"
#include "playback/PersistedPlaybackState.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;
using namespace lirra::test::session;
using lirra::standin::StandinServer;

namespace {

TrackMetadata makeTrack(std::optional<QString> name, std::optional<QString> artist, std::optional<QString> album)
{
    TrackMetadata t;
    t.raw.Id = QStringLiteral("track-1");
    t.raw.Name = std::move(name);
    if (artist)
        t.raw.ArtistItems = QList<NameGuidPair>{{QStringLiteral("artist-1"), *artist}};
    t.raw.Album = std::move(album);
    return t;
}

} // namespace

class UserContextTest : public QObject
{
    Q_OBJECT

private:
    RecordingNotificationServer m_recorder;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<PlaybackEngine> m_engine;
    std::optional<JellyfinClient> m_client;
    QString m_albumId;
    QString m_viewId;
    int m_round = 0;

    QString settingsFile() const { return m_dir->filePath(QStringLiteral("settings.conf")); }

    std::shared_ptr<JellyfinDownloadManager> makeStore()
    {
        const QString docs = m_dir->filePath(QStringLiteral("Documents"));
        return std::make_shared<JellyfinDownloadManager>(
            *m_client, std::make_unique<HLSDownloadManager>(docs + QStringLiteral("/HLSDownloads")),
            std::make_unique<FileDownloadManager>(docs + QStringLiteral("/FileDownloads")),
            docs + QStringLiteral("/JellyfinDownloads"));
    }

    std::unique_ptr<UserContext> makeContext(const QString &libraryId = QStringLiteral("music-1"))
    {
        return std::make_unique<UserContext>(libraryId, *m_client, makeStore(),
                                             UserContext::Options{m_engine.get(), settingsFile()});
    }

    LocalStorage storage() const { return LocalStorage(settingsFile()); }

private Q_SLOTS:
    void initTestCase()
    {
        // Owned before the first notification call, so no real daemon is started.
        QVERIFY(m_recorder.start());
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
        const QString userId = m_server->library().addUser(QStringLiteral("alice"), QStringLiteral("pw"));
        const QString token = m_server->issueToken(userId);
        m_viewId = m_server->library().addView(QStringLiteral("Music"), QStringLiteral("music"));
        m_albumId = m_server->library().addAlbum(m_viewId, QStringLiteral("Blue"), {});
        User user;
        user.Id = userId;
        LocalStorage config(settingsFile());
        m_client.emplace(LocalStorage::makeClientConfiguration(m_server->url(), QStringLiteral("test"), config), user,
                         token, QStringLiteral("10.10.7"));

        PlaybackEngine::Options options;
        options.player = std::make_unique<ScriptedPlayer>();
        options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
        options.settingsFile = settingsFile();
        options.reportIntervalMs = 3600000;
        m_engine = std::make_unique<PlaybackEngine>(std::move(options));

        m_recorder.calls.clear();
        m_recorder.capabilities = {QStringLiteral("body")};
        m_recorder.failNotify.clear();
    }

    void cleanup()
    {
        m_engine.reset();
        m_server.reset();
    }

    void bindsTheEngine()
    {
        auto ctx = makeContext(QStringLiteral("lib-7"));
        QCOMPARE(m_engine->client()->user().Id, m_client->user().Id);
        QCOMPARE(m_engine->libraryId(), std::optional<QString>(QStringLiteral("lib-7")));
        QVERIFY(m_engine->onTrackChanged);
        QVERIFY(m_engine->onNext);
        QCOMPARE(ctx->nowPlayingPanel(), UserContext::NowPlayingPanel::none);
        QVERIFY(!ctx->showSearch());
        QVERIFY(!ctx->showFullscreenPlayer());
        QVERIFY(!ctx->shouldRequestReview());
        QVERIFY(!ctx->currentRouter());
        QCOMPARE(ctx->playbackVolume(), 0.5f); // nothing stored

        // The engine's changes are the context's changes.
        QSignalSpy changes(ctx.get(), &UserContext::objectWillChange);
        m_engine->toggleShuffle();
        QVERIFY(changes.count() >= 1);
    }

    // The account's saved queue comes back paused, and bringing it back is no track change.
    void restoresSavedQueuePaused()
    {
        PersistedPlaybackState state;
        state.tracks = {makeTrack(QStringLiteral("One"), std::nullopt, std::nullopt),
                        makeTrack(QStringLiteral("Two"), std::nullopt, std::nullopt)};
        state.tracks[1].raw.Id = QStringLiteral("track-2");
        state.index = 1;
        state.positionSeconds = 12;
        LocalStorage(m_engine->stateFileName())
            .set(LocalStorage::playbackStateKey(m_client->config().serverURL, m_client->user().Id), state);
        storage().set(StoredSettings::enableNotificationKey, true);

        auto ctx = makeContext();
        QVERIFY(m_engine->playlist());
        QCOMPARE(m_engine->playlist()->entries().size(), 2);
        QCOMPARE(m_engine->playlist()->index(), 1);
        QVERIFY(!m_engine->isPlaybackIntended());
        spin(300);
        QCOMPARE(m_recorder.calls.size(), 0);
    }

    void volume()
    {
        storage().setVolume(0.8f);
        auto ctx = makeContext();
        QCOMPARE(ctx->playbackVolume(), 0.8f);
        ctx->changeVolume(0.25f);
        QCOMPARE(ctx->playbackVolume(), 0.25f);
        QCOMPARE(storage().volume(), 0.25f);
        QCOMPARE(m_engine->player().volume(), 0.25f);
        ctx->changeVolume(std::numeric_limits<float>::quiet_NaN()); // ignored
        QCOMPARE(storage().volume(), 0.25f);
    }

    // The 31st move to a next song asks for the review once; the counter then stops for good.
    void reviewAfterThirtyOneSongs()
    {
        storage().setSongsListened(29);
        auto ctx = makeContext();
        QSignalSpy flag(ctx.get(), &UserContext::shouldRequestReviewChanged);
        m_engine->onNext();
        QCOMPARE(storage().songsListened(), 30);
        QVERIFY(!ctx->shouldRequestReview());
        QVERIFY(!storage().hasRequestedReview());
        m_engine->onNext();
        QCOMPARE(storage().songsListened(), 31);
        QVERIFY(storage().hasRequestedReview());
        QVERIFY(ctx->shouldRequestReview());
        m_engine->onNext();
        m_engine->onNext();
        QCOMPARE(storage().songsListened(), 31);
        QCOMPARE(flag.count(), 1);
        ctx->requestStoreReview(); // the store layer has nothing to show: harmless
    }

    void reviewAlreadyRequested()
    {
        storage().setHasRequestedReview(true);
        storage().setSongsListened(5);
        auto ctx = makeContext();
        m_engine->onNext();
        QCOMPARE(storage().songsListened(), 5);
        QVERIFY(!ctx->shouldRequestReview());
    }

    // A new context takes over the engine's callbacks; a released one's never act again.
    void newContextReplacesCallbacks()
    {
        storage().setSongsListened(30);
        auto first = makeContext(QStringLiteral("lib-a"));
        auto second = makeContext(QStringLiteral("lib-b"));
        first->settings()->setEnableNotification(true);
        m_engine->onNext();
        QVERIFY(!first->shouldRequestReview());
        QVERIFY(second->shouldRequestReview());

        storage().setHasRequestedReview(false);
        storage().setSongsListened(0);
        second.reset();
        m_engine->onNext();
        QCOMPARE(storage().songsListened(), 0);
        m_engine->onTrackChanged(makeTrack(QStringLiteral("Song"), std::nullopt, std::nullopt));
        spin(300);
        QCOMPARE(m_recorder.calls.size(), 0);
    }

    void notificationOffPostsNothing()
    {
        auto ctx = makeContext();
        TrackMetadata track = makeTrack(QStringLiteral("So What"), QStringLiteral("Miles Davis"), QStringLiteral("Kind of Blue"));
        track.raw.AlbumId = m_albumId;
        track.raw.AlbumPrimaryImageTag = QStringLiteral("tag");
        m_server->clearRequests();
        m_engine->onTrackChanged(track);
        spin(300);
        QCOMPARE(m_recorder.calls.size(), 0);
        QCOMPARE(m_server->requests().size(), 0);
    }

    void notificationContent_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("artist");
        QTest::addColumn<QVariant>("album");
        QTest::addColumn<QString>("artwork"); // "server", "missing" (404), "" (none)
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("image");
        QTest::newRow("with artwork") << QVariant("So What") << QVariant("Miles Davis") << QVariant("Kind of Blue")
                                      << "server" << "So What" << "Miles Davis - Kind of Blue" << true;
        QTest::newRow("nothing known") << QVariant() << QVariant() << QVariant() << "" << "Unknown"
                                       << "Unknown - Unknown" << false;
        QTest::newRow("artwork not found") << QVariant("Blue") << QVariant("A") << QVariant("B") << "missing" << "Blue"
                                           << "A - B" << false;
    }

    void notificationContent()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, artist);
        QFETCH(QVariant, album);
        QFETCH(QString, artwork);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        QFETCH(bool, image);
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional(v.toString()) : std::nullopt; };
        TrackMetadata track = makeTrack(opt(name), opt(artist), opt(album));
        if (!artwork.isEmpty()) {
            track.raw.AlbumId = artwork == QLatin1String("server") ? m_albumId : QStringLiteral("no-such-album");
            track.raw.AlbumPrimaryImageTag = QStringLiteral("tag");
        }

        auto ctx = makeContext();
        ctx->settings()->setEnableNotification(true);
        m_server->clearRequests();
        StdoutCapture out;
        m_engine->onTrackChanged(track);
        QVERIFY(waitUntil([&] { return m_recorder.calls.size() == 1; }));
        const auto call = m_recorder.calls.first();
        QCOMPARE(call.summary, summary);
        QCOMPARE(call.body, body);
        QCOMPARE(call.image.has_value(), image);
        if (image) {
            QVERIFY(call.image->width > 0 && call.image->width <= 256);
            QVERIFY(!call.image->data.isEmpty());
        }
        QCOMPARE(call.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
        const QString artworkPath =
            track.raw.AlbumId ? QStringLiteral("/Items/%1/Images/Primary").arg(*track.raw.AlbumId) : QString();
        QCOMPARE(artwork.isEmpty() ? 0 : m_server->requestsTo(artworkPath).size(), artwork.isEmpty() ? 0 : 1);
        if (artwork.isEmpty())
            QCOMPARE(m_server->requests().size(), 0);
        if (artwork == QLatin1String("missing"))
            QVERIFY(out.lines().contains(quoted("Error loading notification artwork: HTTP status 404")));
    }

    // Song names are text, never markup, on a server that renders markup.
    void markupIsEscaped()
    {
        m_recorder.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
        auto ctx = makeContext();
        ctx->settings()->setEnableNotification(true);
        m_engine->onTrackChanged(makeTrack(QStringLiteral("A <b>"), QStringLiteral("Tom & Jerry"), QStringLiteral("<Live>")));
        QVERIFY(waitUntil([&] { return m_recorder.calls.size() == 1; }));
        QCOMPARE(m_recorder.calls.first().body, QStringLiteral("Tom &amp; Jerry - &lt;Live&gt;"));
    }

    void artworkHeadersStayOnTheirServer_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("redirect on the same server") << false;
        QTest::newRow("redirect to another server") << true;
    }

    // The server's custom headers go with its artwork, and a redirect to another origin is not
    // followed (it would carry them there).
    void artworkHeadersStayOnTheirServer()
    {
        QFETCH(bool, elsewhere);
        StandinServer other;
        QVERIFY(other.start());
        const QUrl url = m_server->url();
        CustomHeaders::Header header;
        header.name = QStringLiteral("X-Proxy-Key");
        header.value = QStringLiteral("proxy-secret");
        test::await(CustomHeaders::setHeaders({header}, url));

        const QString artworkPath = QStringLiteral("/Items/%1/Images/Primary").arg(m_albumId);
        standin::Response redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", ((elsewhere ? other.url() : url).toString() + artworkPath).toUtf8()}};
        m_server->script("GET", QStringLiteral("/Items/moved/Images/Primary"), redirect);
        TrackMetadata track = makeTrack(QStringLiteral("Song"), QStringLiteral("A"), QStringLiteral("B"));
        track.raw.AlbumId = QStringLiteral("moved");
        track.raw.AlbumPrimaryImageTag = QStringLiteral("tag");

        auto ctx = makeContext();
        ctx->settings()->setEnableNotification(true);
        m_server->clearRequests();
        m_engine->onTrackChanged(track);
        QVERIFY(waitUntil([&] { return m_recorder.calls.size() == 1; }));
        test::await(CustomHeaders::setHeaders({}, url));

        QCOMPARE(m_recorder.calls.first().image.has_value(), !elsewhere);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/Items/moved/Images/Primary")).first().header("X-Proxy-Key"),
                 QByteArray("proxy-secret"));
        QCOMPARE(other.requests().size(), 0);
        if (!elsewhere)
            QCOMPARE(m_server->requestsTo(artworkPath).first().header("X-Proxy-Key"), QByteArray("proxy-secret"));
    }

    void refusedNotificationIsPrinted()
    {
        m_recorder.failNotify = QStringLiteral("Notifications are off");
        auto ctx = makeContext();
        ctx->settings()->setEnableNotification(true);
        StdoutCapture out;
        m_engine->onTrackChanged(makeTrack(QStringLiteral("Song"), std::nullopt, std::nullopt));
        spin(500);
        QVERIFY(out.lines().contains(quoted("Error sending notification: Notifications are off")));
        QVERIFY(ctx->settings()->enableNotification());
    }

    // Without a session bus nothing is posted; the line is printed and the call returns.
    void noNotificationServer()
    {
        NotificationManager manager(QDBusConnection(QStringLiteral("no-such-connection")));
        StdoutCapture out;
        test::await(manager.notify(makeTrack(QStringLiteral("Song"), std::nullopt, std::nullopt), std::nullopt));
        QVERIFY(!test::await(manager.requestPermission()));
        QCOMPARE(out.lines(), (QStringList{quoted("Error sending notification: no session bus"),
                                           quoted("Notification permission error: no session bus")}));
        QCOMPARE(m_recorder.calls.size(), 0);
    }

    // Turning the switch on, off and on again asks twice; turning it off asks nothing.
    void switchingOnAsksForPermission()
    {
        auto ctx = makeContext();
        m_recorder.informationCalls = 0;
        StdoutCapture out;
        ctx->settings()->setEnableNotification(true);
        ctx->settings()->setEnableNotification(false);
        ctx->settings()->setEnableNotification(true);
        QVERIFY(waitUntil([&] { return m_recorder.informationCalls == 2; }));
        spin(200);
        QCOMPARE(m_recorder.informationCalls, 2);
        QCOMPARE(out.lines(), (QStringList{quoted("Notification permission granted"),
                                           quoted("Notification permission granted")}));
    }

    void permissionRequest()
    {
        auto ctx = makeContext();
        StdoutCapture out;
        QVERIFY(test::await(ctx->notificationManager()->requestPermission()));
        NotificationManager::handleAuthorizationResult(false, QStringLiteral("denied"));
        NotificationManager::handleAuthorizationResult(false, std::nullopt);
        QCOMPARE(out.lines(), (QStringList{quoted("Notification permission granted"),
                                           quoted("Notification permission error: denied")}));
    }

    // Pushes from outside a section land on the section that came on screen last; before any
    // has, they are skipped.
    void pushesGoToTheCurrentRouter()
    {
        auto ctx = makeContext();
        const Route album = AlbumMetadata{};
        pushToCurrentRouter(ctx.get(), album);
        Router home, downloads;
        ctx->setCurrentRouter(&home);
        pushToCurrentRouter(ctx.get(), album);
        ctx->setCurrentRouter(&downloads);
        pushToCurrentRouter(ctx.get(), album);
        QCOMPARE(home.depth(), 1);
        QCOMPARE(downloads.depth(), 1);
        pushToCurrentRouter(nullptr, album);
    }

    void playListPageLoaders()
    {
        auto ctx = makeContext(m_viewId);
        m_server->clearRequests();
        test::await(favoritesLoader(ctx.get())(200));
        const auto items = m_server->requestsTo(QStringLiteral("/Items"));
        QCOMPARE(items.size(), 1);
        const QUrlQuery q = items.first().query;
        QCOMPARE(q.queryItemValue(QStringLiteral("StartIndex")), QStringLiteral("200"));
        QCOMPARE(q.queryItemValue(QStringLiteral("Limit")), QStringLiteral("100"));
        QCOMPARE(q.queryItemValue(QStringLiteral("ParentId")), m_viewId);
        QCOMPARE(q.queryItemValue(QStringLiteral("Filters")), QStringLiteral("IsFavorite"));
        QCOMPARE(q.queryItemValue(QStringLiteral("SortBy")), QStringLiteral("DateCreated,SortName"));

        PlaylistMetadata playlist;
        playlist.raw.Id = m_server->library().addPlaylist(QStringLiteral("Mix"), m_client->user().Id, {});
        const auto loader = playlistLoader(ctx.get(), playlist);
        test::await(loader(0));
        const auto entries = m_server->requestsTo(QStringLiteral("/Playlists/%1/Items").arg(playlist.raw.Id));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().query.queryItemValue(QStringLiteral("Limit")), QStringLiteral("100"));

        ctx.reset();
        QVERIFY(test::awaitError<SessionEndedError>(loader(100)));
    }
};

LIRRA_TEST_CLASS(UserContextTest)
#include "tst_user_context.moc"
