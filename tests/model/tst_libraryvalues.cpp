#include "ModelSupport.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "model/ArtistMetadata.h"
#include "model/CollectionMetadata.h"
#include "model/GenreMetadata.h"
#include "model/PlaylistMetadata.h"
#include "model/QueryResults.h"
#include "model/TrackMetadata.h"
#include "api/JellyfinClient.h"

#include <QSet>

using namespace lirra;
using namespace lirra::test;

namespace {
BaseItemDto item(const char *json)
{
    return json::decode<BaseItemDto>(json);
}

std::optional<QUrl> artwork(const QString &kind, const BaseItemDto &raw, const QByteArray &album, const QString &local,
                            const QUrl &server, int size)
{
    if (kind == QLatin1String("track")) {
        TrackMetadata t;
        t.raw = raw;
        if (!album.isEmpty())
            t.albumMetadata = AlbumMetadata{json::decode<BaseItemDto>(album)};
        if (!local.isEmpty())
            t.localArtworkUrl = QUrl(local);
        return t.artworkURL(server, size);
    }
    if (kind == QLatin1String("album"))
        return AlbumMetadata{raw}.artworkURL(server, size);
    if (kind == QLatin1String("artist"))
        return ArtistMetadata{raw}.artworkURL(server, size);
    if (kind == QLatin1String("backdrop"))
        return ArtistMetadata{raw}.backdropURL(server, size);
    if (kind == QLatin1String("playlist"))
        return PlaylistMetadata(raw).artworkURL(server, size);
    if (kind == QLatin1String("genre"))
        return GenreMetadata{raw}.artworkURL(server, size);
    return CollectionMetadata{raw}.artworkURL(server, size);
}
} // namespace

class LibraryValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void artworkURL_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("album");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected"); // empty: absent
        const QString s = QStringLiteral("http://music.local:8096");
        const QByteArray primary = R"({"Id":"X","ImageTags":{"Primary":"T"}})";
        const QString local = QStringLiteral("file:///home/ada/Documents/JellyfinDownloads/artwork/A.jpg");

        QTest::newRow("track: local file wins at any size")
            << "track" << QByteArray(R"({"Id":"X","ImageTags":{"Primary":"T"},"AlbumId":"A","AlbumPrimaryImageTag":"AT"})")
            << QByteArray() << local << s << 37 << local;
        QTest::newRow("track: own primary")
            << "track" << primary << QByteArray() << QString() << s << 300
            << s + "/Items/X/Images/Primary?fillHeight=300&fillWidth=300&quality=96&v=T";
        QTest::newRow("track: album id and tag")
            << "track" << QByteArray(R"({"Id":"X","ImageTags":{},"AlbumId":"A","AlbumPrimaryImageTag":"AT"})")
            << QByteArray(R"({"Id":"B","ImageTags":{"Primary":"BT"}})") << QString() << s << 50
            << s + "/Items/A/Images/Primary?fillHeight=50&fillWidth=50&quality=96&v=AT";
        QTest::newRow("track: album id without tag falls to album value")
            << "track" << QByteArray(R"({"Id":"X","ImageTags":{"Backdrop":"Q"},"AlbumId":"A"})")
            << QByteArray(R"({"Id":"B","ImageTags":{"Primary":"BT"}})") << QString() << s << 120
            << s + "/Items/B/Images/Primary?fillHeight=120&fillWidth=120&quality=96&v=BT";
        QTest::newRow("track: album value without primary")
            << "track" << QByteArray(R"({"Id":"X"})") << QByteArray(R"({"Id":"B"})") << QString() << s << 120 << QString();
        QTest::newRow("track: nothing") << "track" << QByteArray(R"({"Id":"X","ImageTags":{}})") << QByteArray() << QString()
                                        << s << 120 << QString();
        QTest::newRow("size zero") << "album" << primary << QByteArray() << QString() << s << 0
                                   << s + "/Items/X/Images/Primary?fillHeight=0&fillWidth=0&quality=96&v=T";
        QTest::newRow("server sub-path kept, one slash")
            << "album" << primary << QByteArray() << QString() << "https://example.org/jellyfin/" << 400
            << "https://example.org/jellyfin/Items/X/Images/Primary?fillHeight=400&fillWidth=400&quality=96&v=T";
        QTest::newRow("server query replaced")
            << "album" << primary << QByteArray() << QString() << "http://h:1/base?token=abc" << 10
            << "http://h:1/base/Items/X/Images/Primary?fillHeight=10&fillWidth=10&quality=96&v=T";
        QTest::newRow("tag with + and &")
            << "album" << QByteArray(R"({"Id":"X","ImageTags":{"Primary":"a+b&c"}})") << QByteArray() << QString() << s << 1
            << s + "/Items/X/Images/Primary?fillHeight=1&fillWidth=1&quality=96&v=a%2Bb%26c";
        QTest::newRow("album: backdrop only") << "album" << QByteArray(R"({"Id":"X","BackdropImageTags":["K"]})")
                                              << QByteArray() << QString() << s << 10 << QString();
        QTest::newRow("artist: primary, never backdrop")
            << "artist" << QByteArray(R"({"Id":"R","ImageTags":{"Primary":"T"},"BackdropImageTags":["K"]})") << QByteArray()
            << QString() << s << 10 << s + "/Items/R/Images/Primary?fillHeight=10&fillWidth=10&quality=96&v=T";
        QTest::newRow("artist: backdrop stands in")
            << "artist" << QByteArray(R"({"Id":"R","ImageTags":{},"BackdropImageTags":["K1","K2"]})") << QByteArray()
            << QString() << s << 10 << s + "/Items/R/Images/Backdrop?fillHeight=10&fillWidth=10&quality=96&v=K1";
        QTest::newRow("artist: empty backdrops") << "artist" << QByteArray(R"({"Id":"R","BackdropImageTags":[]})")
                                                 << QByteArray() << QString() << s << 10 << QString();
        QTest::newRow("backdrop of an artist with primary")
            << "backdrop" << QByteArray(R"({"Id":"R","ImageTags":{"Primary":"T"},"BackdropImageTags":["K"]})") << QByteArray()
            << QString() << s << 10 << s + "/Items/R/Images/Backdrop?fillHeight=10&fillWidth=10&quality=96&v=K";
        QTest::newRow("playlist") << "playlist" << primary << QByteArray() << QString() << s << 400
                                  << s + "/Items/X/Images/Primary?fillHeight=400&fillWidth=400&quality=96&v=T";
        QTest::newRow("genre") << "genre" << primary << QByteArray() << QString() << s << 400
                               << s + "/Items/X/Images/Primary?fillHeight=400&fillWidth=400&quality=96&v=T";
        QTest::newRow("collection without tags") << "collection" << QByteArray(R"({"Id":"X"})") << QByteArray() << QString()
                                                 << s << 400 << QString();
    }
    void artworkURL()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, album);
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(int, size);
        QFETCH(QString, expected);
        const auto url = artwork(kind, json::decode<BaseItemDto>(raw), album, local, QUrl(server), size);
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
    }

    // The client's server URL is all that is read; image addresses never carry the token.
    void artworkFromClient()
    {
        ClientConfiguration config{QUrl("http://music.local:8096"), "Lirra Player", "desk",
                                   "6B1F2A3C-4D5E-4F60-8172-93A4B5C6D7E8", "0.1.0"};
        JellyfinClient client(config, User{"U", std::nullopt, std::nullopt}, QStringLiteral("secret-token"));
        const PlaylistMetadata playlist(item(R"({"Id":"P","ImageTags":{"Primary":"T"}})"));
        const auto url = playlist.imageURL(client, 400);
        QCOMPARE(url->toString(), QStringLiteral("http://music.local:8096/Items/P/Images/Primary?fillHeight=400&fillWidth=400&quality=96&v=T"));
    }

    void names_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("album");
        QTest::addColumn<QString>("artistName");
        QTest::addColumn<QString>("albumName");
        QTest::addColumn<QString>("albumTitle"); // "<absent>"
        QTest::newRow("first artist, own album name")
            << QByteArray(R"({"Id":"X","Album":"Night Ferry","ArtistItems":[{"Id":"1","Name":"A"},{"Id":"2","Name":"B"}]})")
            << QByteArray() << "A" << "Night Ferry" << "Night Ferry";
        QTest::newRow("empty artist name kept") << QByteArray(R"({"Id":"X","ArtistItems":[{"Id":"1","Name":""}]})")
                                                << QByteArray() << "" << "Unknown" << "<absent>";
        QTest::newRow("album artist not consulted")
            << QByteArray(R"({"Id":"X","ArtistItems":[],"AlbumArtist":"AA","AlbumArtists":[{"Id":"1","Name":"AA"}]})")
            << QByteArray() << "Unknown" << "Unknown" << "<absent>";
        QTest::newRow("album value wins over raw album")
            << QByteArray(R"({"Id":"X","Album":"Raw"})") << QByteArray(R"({"Id":"B","Name":"Value"})") << "Unknown"
            << "Value" << "Value";
        QTest::newRow("album value without name")
            << QByteArray(R"({"Id":"X","Album":"Raw"})") << QByteArray(R"({"Id":"B"})") << "Unknown" << "Unknown" << "Unknown";
    }
    void names()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, album);
        QFETCH(QString, artistName);
        QFETCH(QString, albumName);
        QFETCH(QString, albumTitle);
        TrackMetadata t;
        t.raw = json::decode<BaseItemDto>(raw);
        if (!album.isEmpty())
            t.albumMetadata = AlbumMetadata{json::decode<BaseItemDto>(album)};
        QCOMPARE(t.artistName(), artistName);
        QCOMPARE(t.albumName(), albumName);
        QCOMPARE(t.albumTitle().value_or(QStringLiteral("<absent>")), albumTitle);
    }

    void audioStream()
    {
        TrackMetadata t;
        t.raw = item(R"({"Id":"X","MediaStreams":[{"Type":"Video","Codec":"h264"},{"Codec":"none"},)"
                     R"({"Type":"audio","Codec":"mp3"},{"Type":"Audio","Codec":"flac","SampleRate":48000},)"
                     R"({"Type":"Audio","Codec":"opus"}]})");
        QCOMPARE(t.audioStream()->Codec, QStringLiteral("flac"));
        QCOMPARE(t.audioStream()->SampleRate, 48000);
        t.raw = item(R"({"Id":"X","MediaStreams":[]})");
        QVERIFY(!t.audioStream());
        t.raw = item(R"({"Id":"X"})");
        QVERIFY(!t.audioStream());
    }

    void trackEquality()
    {
        TrackMetadata a, b, c, d;
        a.raw = item(R"({"Id":"X","Name":"One","UserData":{"IsFavorite":false,"PlayCount":1}})");
        b.raw = item(R"({"Id":"X","Name":"Two","UserData":{"IsFavorite":false,"PlayCount":7}})");
        b.albumMetadata = AlbumMetadata{item(R"({"Id":"B"})")};
        b.localArtworkUrl = QUrl("file:///tmp/a.jpg");
        c.raw = item(R"({"Id":"X","UserData":{"IsFavorite":true,"PlayCount":1}})");
        d.raw = item(R"({"Id":"X"})"); // no user data: not a favourite
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
        QVERIFY(a == d);
        QCOMPARE(qHash(a), qHash(d));
        QCOMPARE(QSet<TrackMetadata>({a, b, c, d}).size(), 2);

        // Wrappers: the id alone.
        QVERIFY((AlbumMetadata{item(R"({"Id":"A","Name":"x"})")} == AlbumMetadata{item(R"({"Id":"A","ImageTags":{}})")}));
        QVERIFY(!(ArtistMetadata{item(R"({"Id":"A"})")} == ArtistMetadata{item(R"({"Id":"B"})")}));
        QCOMPARE(qHash(PlaylistMetadata(item(R"({"Id":"P"})"))), qHash(PlaylistMetadata(item(R"({"Id":"P","Name":"n"})"))));
    }

    void trackJSON()
    {
        const QByteArray stored = modelFixture("track-metadata.json");
        const auto t = json::decode<TrackMetadata>(stored);
        QCOMPARE(t.albumMetadata->raw.Name, QStringLiteral("Night Ferry"));
        QCOMPARE(t.raw.UserData->Key, QStringLiteral("k1"));
        QVERIFY(t.localArtworkUrl->isLocalFile());
        QCOMPARE(json::parse(json::encode(t)), json::parse(stored));

        TrackMetadata bare;
        bare.raw = item(R"({"Id":"X"})");
        QCOMPARE(json::encode(bare), QByteArray(R"({"raw":{"Id":"X"}})"));
        QVERIFY(!json::decode<TrackMetadata>(R"({"albumMetadata":null,"raw":{"Id":"X"},"localArtworkUrl":null})").albumMetadata);
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<TrackMetadata>(R"({"albumMetadata":{"raw":{"Id":"B"}}})"));
        const QByteArray badURL = "{\"raw\":{\"Id\":\"X\"},\"localArtworkUrl\":\"http://\x5b::1\"}"; // unclosed IPv6 host
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<TrackMetadata>(badURL));
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<AlbumMetadata>(R"({"Id":"B"})"));
    }

    void queryResultsWrapped()
    {
        const BaseItemDto a1 = item(R"({"Id":"A1","Name":"First"})"), a2 = item(R"({"Id":"A2"})");
        const BaseItemDto t1 = item(R"({"Id":"T1","Album":"raw album"})"), t2 = item(R"({"Id":"T2"})");

        const auto albums = albumValues({a2, a1});
        QCOMPARE(albums.size(), 2);
        QCOMPARE(albums.at(0).id(), QStringLiteral("A2"));
        QCOMPARE(albums.at(1).raw.Name, std::optional<QString>("First"));

        const auto top = trackValues({t1, t2});
        QCOMPARE(top.size(), 2);
        QVERIFY(!top.at(0).albumMetadata && !top.at(0).localArtworkUrl);
        QCOMPARE(top.at(0).albumName(), QStringLiteral("raw album"));

        // Tracks of an album each carry that album.
        const auto ofAlbum = trackValues({t1, t2}, AlbumMetadata{a1});
        QCOMPARE(ofAlbum.size(), 2);
        QCOMPARE(ofAlbum.at(1).id(), QStringLiteral("T2"));
        QCOMPARE(ofAlbum.at(0).albumName(), QStringLiteral("First"));
        QVERIFY(!ofAlbum.at(0).localArtworkUrl);
    }

    void playlistTile()
    {
        const PlaylistMetadata named(item(R"({"Id":"P","Name":"Road trip","ImageTags":{"Primary":"T"}})"));
        const PlaylistMetadata unnamed(item(R"({"Id":"Q","ImageTags":{"Backdrop":"K"}})"));
        const ItemViewData &tile = named;
        QCOMPARE(tile.id(), QStringLiteral("P"));
        QCOMPARE(tile.title(), QStringLiteral("Road trip"));
        QCOMPARE(unnamed.title(), QStringLiteral("Unknown"));
        QCOMPARE(tile.subtitle(), QString());
        QVERIFY(tile.canShuffle() && tile.canDownload());
        QVERIFY(!tile.canRemoveDownload() && !tile.canAddToPlaylist());
        QCOMPARE(named.primaryImageTag(), QStringLiteral("T"));
        QVERIFY(!unnamed.primaryImageTag());

        // The actions reach whatever the session installed, with this playlist and context.
        QStringList calls;
        auto record = [&calls](const char *name) {
            return [&calls, name](UserContext &, const PlaylistMetadata &p) { calls << QStringLiteral("%1 %2").arg(name, p.raw.Id); };
        };
        setPlaylistTileActions({record("play"), record("shuffle"), record("next"), record("later"), record("download")});
        alignas(std::max_align_t) char storage[16] = {};
        UserContext &ctx = *reinterpret_cast<UserContext *>(storage); // never touched by the model
        tile.play(ctx);
        tile.shuffle(ctx);
        tile.playNext(ctx);
        tile.playLater(ctx);
        tile.download(ctx);
        tile.removeDownload(ctx);
        tile.didFavorite(ctx);
        QCOMPARE(calls, (QStringList{"play P", "shuffle P", "next P", "later P", "download P"}));
        setPlaylistTileActions({});
        QCOMPARE(await(tile.getTrackIds(ctx)), QStringList());
    }
};

LIRRA_TEST_CLASS(LibraryValuesTest)
#include "tst_libraryvalues.moc"
