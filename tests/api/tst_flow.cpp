// End to end against the stand-in's own library routes (no scripted answers): sign-in by
// password and by Quick Connect, the token check, a playlist edited from creation to deletion,
// favourites and reports.

#include "ClientFixture.h"
#include "common/TestMain.h"

using namespace lirra;
using namespace lirra::test;

namespace {

struct Library {
    standin::StandinServer server;
    QString userId;
    QString musicView;
    QStringList tracks;

    void build()
    {
        auto &lib = server.library();
        userId = lib.addUser("ada", "secret");
        lib.addUser("bob", "pw", true);
        musicView = lib.addView("Music", "music");
        const QString artist = lib.addArtist("The Tones");
        const QString album = lib.addAlbum(musicView, "Sines", {artist}, 2020, {"Ambient"});
        for (int i = 1; i <= 3; ++i)
            tracks << lib.addTrack(album, QStringLiteral("Tone %1").arg(i), i);
        QVERIFY(server.start());
    }
    ClientConfiguration config() const { return configFor(server.url()); }
};

QStringList entryIds(const BaseItemDtoQueryResult &page)
{
    QStringList ids;
    for (const auto &item : page.Items)
        ids << item.PlaylistItemId.value_or(QString());
    return ids;
}

QStringList itemIds(const BaseItemDtoQueryResult &page)
{
    QStringList ids;
    for (const auto &item : page.Items)
        ids << item.Id;
    return ids;
}

} // namespace

class FlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordSignIn()
    {
        Library l;
        l.build();
        const auto info = await(JellyfinClient::getPublicSystemInfo(l.server.url()));
        QVERIFY(info.Version);
        QVERIFY(await(JellyfinClient::probeServer(l.server.url())));

        const JellyfinClient client =
            await(JellyfinClient::authenticateByName(l.config(), "ada", "secret", info.Version));
        QCOMPARE(client.user().Id, l.userId);
        QVERIFY(await(JellyfinClient::validateAccessToken(l.config(), client.accessToken())));
        QVERIFY(!await(JellyfinClient::validateAccessToken(l.config(), QString(32, QLatin1Char('0')))));

        // the user's views, as the sign-in flow reads them
        const auto views = await(client.getItems());
        QVERIFY(std::any_of(views.Items.begin(), views.Items.end(),
                            [](const BaseItemDto &v) { return v.CollectionType == CollectionType::music; }));

        const auto wrong = awaitError<JellyfinClientErrors>(JellyfinClient::authenticateByName(l.config(), "ada", "nope", {}));
        QVERIFY(wrong && *wrong == JellyfinClientErrors::Case::authorizationFailure);
        const auto disabled = awaitError<HTTPStatusError>(JellyfinClient::authenticateByName(l.config(), "bob", "pw", {}));
        QVERIFY(disabled);
        QCOMPARE(disabled->status(), 403);
    }

    void quickConnectSignIn()
    {
        Library l;
        l.build();
        QVERIFY(await(JellyfinClient::isQuickConnectEnabled(l.config())));
        const auto started = await(JellyfinClient::initiateQuickConnect(l.config()));
        QVERIFY(!started.Code.isEmpty());
        QVERIFY(!await(JellyfinClient::getQuickConnectState(l.config(), started.Secret)).Authenticated);
        QVERIFY(l.server.library().approveQuickConnect(started.Code, l.userId));
        QVERIFY(await(JellyfinClient::getQuickConnectState(l.config(), started.Secret)).Authenticated);
        const JellyfinClient client =
            await(JellyfinClient::authenticateWithQuickConnect(l.config(), started.Secret, QString("10.10.7")));
        QCOMPARE(client.user().Id, l.userId);
        QCOMPARE(client.serverVersion(), std::optional<QString>("10.10.7"));
        QVERIFY(await(JellyfinClient::validateAccessToken(l.config(), client.accessToken())));

        l.server.library().setQuickConnectEnabled(false);
        QVERIFY(!await(JellyfinClient::isQuickConnectEnabled(l.config())));
    }

    void playlistLifecycle()
    {
        Library l;
        l.build();
        const JellyfinClient client =
            JellyfinClient(l.config(), testUserWithId(l.userId), l.server.issueToken(l.userId), QString("10.10.7"));

        await(client.createPlaylist("Evening", false, {l.tracks.at(0)}));
        auto lists = await(client.getPlaylists(std::nullopt, {ItemSortBy::SortName}, SortOrder::Ascending, 0, 100));
        QCOMPARE(lists.Items.size(), 1);
        const QString playlist = lists.Items.first().Id;
        QCOMPARE(await(client.getPlaylist(playlist)).OpenAccess, std::optional<bool>(false));

        await(client.addToPlaylist(playlist, {l.tracks.at(1), l.tracks.at(2)}));
        auto entries = await(client.getPlaylistItems(playlist, 0, 500));
        QCOMPARE(itemIds(entries), (QStringList{l.tracks.at(0), l.tracks.at(1), l.tracks.at(2)}));
        const QStringList e = entryIds(entries);

        await(client.movePlaylistItem(playlist, e.at(2), 0));
        await(client.removeFromPlaylist(playlist, e.at(1)));
        entries = await(client.getPlaylistItems(playlist, 0, 500));
        QCOMPARE(itemIds(entries), (QStringList{l.tracks.at(2), l.tracks.at(0)}));


        await(client.updatePlaylist(playlist, "Night", true));
        QCOMPARE(await(client.getPlaylist(playlist)).OpenAccess, std::optional<bool>(true));
        await(client.deleteItem(playlist));
        lists = await(client.getPlaylists(std::nullopt, {ItemSortBy::SortName}, SortOrder::Ascending, 0, 100));
        QVERIFY(lists.Items.isEmpty());
    }

    void favouritesAndReports()
    {
        Library l;
        l.build();
        const JellyfinClient client(l.config(), testUserWithId(l.userId), l.server.issueToken(l.userId), QString("10.10.7"));
        await(client.markFavorite(l.tracks.at(1)));
        QVERIFY(l.server.library().isFavorite(l.userId, l.tracks.at(1)));
        const auto favourites = await(client.getFavoriteTracks(l.musicView, false, 0, 100));
        QCOMPARE(itemIds(favourites), QStringList{l.tracks.at(1)});
        await(client.unmarkFavorite(l.tracks.at(1)));
        QVERIFY(!l.server.library().isFavorite(l.userId, l.tracks.at(1)));

        const BaseItemDto track = await(client.getItem(l.tracks.at(0)));
        PlaybackStartInfo start;
        start.ItemId = track.Id;
        start.Item = track;
        start.PositionTicks = 0;
        await(client.reportPlaybackStart(start));
        PlaybackStopInfo stop;
        stop.ItemId = track.Id;
        stop.Item = track;
        stop.PositionTicks = 10'000'000;
        await(client.reportPlaybackStopped(stop));
        QCOMPARE(l.server.requestsTo("/Sessions/Playing/Stopped").size(), 1);
    }

    void expiredTokenReadsAsSignInAgain()
    {
        Library l;
        l.build();
        const QString token = l.server.issueToken(l.userId);
        const JellyfinClient client(l.config(), testUserWithId(l.userId), token, QString("10.10.7"));
        l.server.library().revokeToken(token);
        const auto error = awaitError<HTTPStatusError>(client.getAlbumTracks("x"));
        QVERIFY(error);
        QCOMPARE(error->status(), 401);
    }

private:
    static User testUserWithId(const QString &id)
    {
        User u = testUser();
        u.Id = id;
        return u;
    }
};

LIRRA_TEST_CLASS(FlowTest)
#include "tst_flow.moc"
