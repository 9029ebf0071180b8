// Playlist edits, favourites and playback reports: method, path, query and body of each write,
// the status rulings (a refused edit fails, a refused report does not, a 401 with a body is a
// refusal and not a lost sign-in).

#include "ClientFixture.h"
#include "common/TestMain.h"

#include <cmath>

using namespace lirra;
using namespace lirra::test;
using standin::Response;

namespace {

enum class E { create, createEmpty, add, addNone, update, move, moveToZero, remove, removeTwo, deleteItem, favorite, unfavorite };

template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

QCoro::Task<void> run(const JellyfinClient &c, E e)
{
    switch (e) {
    case E::create: return c.createPlaylist("Road trip", true, {"t1", "t2"});
    case E::createEmpty: return c.createPlaylist("", false, {});
    case E::add: return c.addToPlaylist("pl1", {"a", "b"});
    case E::addNone: return c.addToPlaylist("pl1", {});
    case E::update: return c.updatePlaylist("pl1", "Renamed", false);
    case E::move: return c.movePlaylistItem("pl1", "e2", 3);
    case E::moveToZero: return c.movePlaylistItem("pl1", "e2", 0);
    case E::remove: return c.removeFromPlaylist("pl1", "e1");
    case E::removeTwo: return c.removeFromPlaylist("pl1", "e1,e2");
    case E::deleteItem: return c.deleteItem("pl1");
    case E::favorite: return c.markFavorite("it1");
    case E::unfavorite: return c.unmarkFavorite("it1");
    }
    return c.markFavorite("it1");
}

QJsonObject entries()
{
    return pageJson({itemJson("t1", "a", {{"PlaylistItemId", "e1"}}), itemJson("t2", "b", {{"PlaylistItemId", "e2"}})});
}

QJsonObject bodyOf(const standin::RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

Q_DECLARE_METATYPE(E)

class EditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edit_data()
    {
        QTest::addColumn<E>("e");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QJsonObject>("body"); // empty: no body at all
        const QString U = kUserId;
        QTest::newRow("create") << E::create << QByteArray("POST") << "/Playlists" << QStringList{}
                                << QJsonObject{{"Name", "Road trip"}, {"Ids", QJsonArray{"t1", "t2"}}, {"UserId", U},
                                               {"MediaType", "Audio"}, {"IsPublic", true}};
        QTest::newRow("create, empty") << E::createEmpty << QByteArray("POST") << "/Playlists" << QStringList{}
                                       << QJsonObject{{"Name", ""}, {"Ids", QJsonArray{}}, {"UserId", U},
                                                      {"MediaType", "Audio"}, {"IsPublic", false}};
        QTest::newRow("add") << E::add << QByteArray("POST") << "/Playlists/pl1/Items"
                             << QStringList{"ids=a,b", "userId=" + U} << QJsonObject{};
        QTest::newRow("add nothing") << E::addNone << QByteArray("POST") << "/Playlists/pl1/Items"
                                     << QStringList{"ids=", "userId=" + U} << QJsonObject{};
        QTest::newRow("update") << E::update << QByteArray("POST") << "/Playlists/pl1" << QStringList{}
                                << QJsonObject{{"Name", "Renamed"}, {"IsPublic", false}};
        QTest::newRow("move") << E::move << QByteArray("POST") << "/Playlists/pl1/Items/e2/Move/3" << QStringList{}
                              << QJsonObject{};
        QTest::newRow("move to 0") << E::moveToZero << QByteArray("POST") << "/Playlists/pl1/Items/e2/Move/0"
                                   << QStringList{} << QJsonObject{};
        QTest::newRow("remove") << E::remove << QByteArray("DELETE") << "/Playlists/pl1/Items"
                                << QStringList{"entryIds=e1"} << QJsonObject{};
        QTest::newRow("remove two") << E::removeTwo << QByteArray("DELETE") << "/Playlists/pl1/Items"
                                    << QStringList{"entryIds=e1,e2"} << QJsonObject{};
        QTest::newRow("delete") << E::deleteItem << QByteArray("DELETE") << "/Items/pl1" << QStringList{} << QJsonObject{};
        QTest::newRow("favourite") << E::favorite << QByteArray("POST") << "/UserFavoriteItems/it1" << QStringList{}
                                   << QJsonObject{};
        QTest::newRow("unfavourite") << E::unfavorite << QByteArray("DELETE") << "/UserFavoriteItems/it1"
                                     << QStringList{} << QJsonObject{};
    }
    void edit()
    {
        QFETCH(E, e);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QStringList, items);
        QFETCH(QJsonObject, body);
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Playlists/pl1/Items", Response::json(entries()));
        f.server.script(method, path, Response::empty(204));
        await(run(*f.client, e));
        const auto r = f.last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(queryTexts(r), items);
        if (body.isEmpty())
            QVERIFY(r.body.isEmpty());
        else
            QCOMPARE(bodyOf(r), body);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(r.header("Authorization").endsWith(",Token=\"" + kToken.toLatin1() + "\""));
    }

    void refusedEditFails_data()
    {
        QTest::addColumn<E>("e");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("create, 500") << E::create << QByteArray("POST") << "/Playlists" << 500;
        QTest::newRow("add, 403") << E::add << QByteArray("POST") << "/Playlists/pl1/Items" << 403;
        QTest::newRow("update, 404") << E::update << QByteArray("POST") << "/Playlists/pl1" << 404;
        QTest::newRow("move, 500") << E::move << QByteArray("POST") << "/Playlists/pl1/Items/e2/Move/3" << 500;
        QTest::newRow("remove, 401") << E::remove << QByteArray("DELETE") << "/Playlists/pl1/Items" << 401;
        QTest::newRow("delete, 403") << E::deleteItem << QByteArray("DELETE") << "/Items/pl1" << 403;
        QTest::newRow("favourite, 500") << E::favorite << QByteArray("POST") << "/UserFavoriteItems/it1" << 500;
        QTest::newRow("unfavourite, 500") << E::unfavorite << QByteArray("DELETE") << "/UserFavoriteItems/it1" << 500;
    }
    void refusedEditFails()
    {
        QFETCH(E, e);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Playlists/pl1/Items", Response::json(entries()));
        f.server.script(method, path, Response::text("nope", status));
        const auto error = awaitError<HTTPStatusError>(run(*f.client, e));
        QVERIFY(error);
        QCOMPARE(error->status(), status);
        QVERIFY(error->message().contains(QString::number(status)));
    }

    // Only a 401 without a body says the sign-in is gone; with one, the server refused this one
    // action (Jellyfin's answer to deleting a playlist of someone else).
    void unauthorizedWithAndWithoutBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signInRejected");
        QTest::newRow("\"Unauthorized access\"") << QByteArray("\"Unauthorized access\"") << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank") << QByteArray(" \r\n") << true;
    }
    void unauthorizedWithAndWithoutBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, signInRejected);
        ClientFixture f;
        f.start();
        f.server.script("DELETE", "/Items/pl1", Response::rawJson(body, 401));
        const auto error = awaitError<HTTPStatusError>(f.client->deleteItem("pl1"));
        QVERIFY(error);
        QCOMPARE(error->status(), 401);
        QCOMPARE(error->isSignInRejected(), signInRejected);
        QCOMPARE(error->message().contains(QStringLiteral("Sign in again")), signInRejected);
        if (!signInRejected)
            QVERIFY(error->message().contains(QStringLiteral("did not allow")));
        QCOMPARE(classifyUnauthorized(401, body),
                 signInRejected ? Unauthorized::signInRejected : Unauthorized::actionRefused);
    }

    // A move or removal goes out as it is, with no read of the playlist before it.
    void editsSendNoRead()
    {
        ClientFixture f;
        f.start();
        f.server.script("POST", "/Playlists/pl1/Items/e2/Move/3", Response::empty(204));
        f.server.script("DELETE", "/Playlists/pl1/Items", Response::empty(204));
        await(run(*f.client, E::move));
        await(run(*f.client, E::removeTwo));
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).method, QByteArray("POST"));
        QCOMPARE(requests.at(1).method, QByteArray("DELETE"));
    }

    void getPlaylist_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<bool>>("openAccess");
        QTest::newRow("open") << QByteArray(R"({"OpenAccess":true,"Shares":[],"ItemIds":[]})") << std::optional<bool>(true);
        QTest::newRow("no flag") << QByteArray("{}") << std::optional<bool>();
    }
    void getPlaylist()
    {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<bool>, openAccess);
        ClientFixture f;
        f.start();
        f.server.script("GET", "/Playlists/pl1", Response::rawJson(answer));
        QCOMPARE(await(f.client->getPlaylist("pl1")).OpenAccess, openAccess);
        QCOMPARE(f.last().path, QString("/Playlists/pl1"));
        QVERIFY(f.last().rawQuery.isEmpty());
    }

    // ---- reports --------------------------------------------------------------------------------

    void reports_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("start") << 0 << "/Sessions/Playing" << 204;
        QTest::newRow("progress") << 1 << "/Sessions/Playing/Progress" << 204;
        QTest::newRow("stopped") << 2 << "/Sessions/Playing/Stopped" << 204;
        QTest::newRow("start refused, 500 empty") << 0 << "/Sessions/Playing" << 500;
        QTest::newRow("progress refused, 400") << 1 << "/Sessions/Playing/Progress" << 400;
        QTest::newRow("stopped refused, 401") << 2 << "/Sessions/Playing/Stopped" << 401;
    }
    void reports()
    {
        QFETCH(int, which);
        QFETCH(QString, path);
        QFETCH(int, status);
        ClientFixture f;
        f.start();
        f.server.script("POST", path, Response::empty(status));
        BaseItemDto item;
        item.Id = "tr1";
        item.Name = "Song";
        UserItemDataDto data;
        data.Key = "tr1-key";
        item.UserData = data;
        QByteArray expected;
        if (which == 0) {
            PlaybackStartInfo info;
            info.ItemId = "tr1";
            info.Item = item;
            info.PositionTicks = 0;
            info.PlaySessionId = "PS-1";
            expected = json::encode(info);
            if (status >= 400)
                QTest::ignoreMessage(QtWarningMsg, "Playback report /Sessions/Playing answered with status 500");
            await(f.client->reportPlaybackStart(info));
        } else if (which == 1) {
            PlaybackProgressInfo info;
            info.ItemId = "tr1";
            info.PositionTicks = 52'000'000;
            info.IsPaused = true;
            expected = json::encode(info);
            if (status >= 400)
                QTest::ignoreMessage(QtWarningMsg, "Playback report /Sessions/Playing/Progress answered with status 400");
            await(f.client->reportPlaybackProgress(info));
        } else {
            PlaybackStopInfo info;
            info.ItemId = "tr1";
            info.PositionTicks = 1'000'000'000;
            info.NowPlayingQueue = QList<QueueItem>{{"tr1", QString("e1")}};
            expected = json::encode(info);
            if (status >= 400)
                QTest::ignoreMessage(QtWarningMsg, "Playback report /Sessions/Playing/Stopped answered with status 401");
            await(f.client->reportPlaybackStopped(info));
        }
        const auto r = f.last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, path);
        QVERIFY(r.rawQuery.isEmpty());
        QCOMPARE(r.body, expected);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    void reportWithoutNetworkFails()
    {
        ClientFixture f;
        f.start();
        standin::Fault drop;
        drop.kind = standin::Fault::Kind::Drop;
        f.server.injectFault("/Sessions", drop);
        PlaybackStopInfo info;
        info.ItemId = "tr1";
        const auto error = awaitError<NetworkError>(f.client->reportPlaybackStopped(info));
        QVERIFY(error);
        QCOMPARE(error->code(), QNetworkReply::RemoteHostClosedError);
    }

    void nonFiniteBodySendsNothing()
    {
        ClientFixture f;
        f.start();
        PlaybackStartInfo info;
        info.ItemId = "tr1";
        BaseItemDto item;
        item.Id = "tr1";
        item.AlbumNormalizationGain = INFINITY;
        info.Item = item;
        QVERIFY(awaitError<json::JsonError>(f.client->reportPlaybackStart(info)));
        QVERIFY(f.server.requests().isEmpty());
    }
};

LIRRA_TEST_CLASS(EditsTest)
#include "tst_edits.moc"
