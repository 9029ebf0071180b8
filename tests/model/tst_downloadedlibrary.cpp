#include "ModelSupport.h"
#include "common/TestMain.h"
#include "common/TestSupport.h"
#include "model/DownloadedLibrarySource.h"
#include "model/TrackMetadata.h"

#include <QCoroTimer>
#include <QTimeZone>

using namespace lirra;
using namespace lirra::test;

namespace {
ReferenceDate at(double seconds)
{
    return ReferenceDate{seconds};
}

DownloadedTrack record(const QString &id)
{
    DownloadedTrack t;
    t.trackId = id;
    t.name = QStringLiteral("Song ") + id;
    t.artistName = QStringLiteral("Harbour Lights");
    t.albumName = QStringLiteral("Night Ferry");
    t.hlsDownloadId = id;
    t.downloadDate = at(100);
    return t;
}

// Stands in for the offline store: records by id and album artwork files that exist. Each
// answer is given after a turn of the event loop, as the store answers from its own work.
class FakeStore : public DownloadedLibrarySource
{
public:
    QMap<QString, DownloadedTrack> records;
    QMap<QString, QUrl> artwork;
    QStringList asked;

    QCoro::Task<QList<DownloadedTrack>> downloadedTracks(QStringList ids) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        QList<DownloadedTrack> out;
        for (const QString &id : ids) {
            if (records.contains(id))
                out.append(records.value(id));
        }
        co_return out;
    }
    QCoro::Task<std::optional<QUrl>> artworkURL(QString albumId) override
    {
        asked << albumId;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (artwork.contains(albumId))
            co_return artwork.value(albumId);
        co_return std::nullopt;
    }
};
} // namespace

class DownloadedLibraryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runTime_data()
    {
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<QVariant>("ticks");
        QTest::newRow("truncated, not rounded") << QVariant(0.00000035) << QVariant(qint64(3));
        QTest::newRow("three minutes") << QVariant(180.0) << QVariant(qint64(1800000000));
        QTest::newRow("absent") << QVariant() << QVariant();
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << QVariant();
        QTest::newRow("beyond 64 bits") << QVariant(1e300) << QVariant();
        QTest::newRow("not a number") << QVariant(std::nan("")) << QVariant();
    }
    void runTime()
    {
        QFETCH(QVariant, duration);
        QFETCH(QVariant, ticks);
        DownloadedTrack t = record("x");
        if (duration.isValid())
            t.duration = duration.toDouble();
        const BaseItemDto item = TrackMetadata::baseItemFromDownloaded(t);
        QCOMPARE(item.RunTimeTicks.has_value(), ticks.isValid());
        if (ticks.isValid())
            QCOMPARE(*item.RunTimeTicks, ticks.toLongLong());
    }

    void itemFromRecord()
    {
        const auto index = json::decode<DownloadMetadataIndex>(modelFixture("metadata.json"));
        const BaseItemDto item = TrackMetadata::baseItemFromDownloaded(index.tracks.value("a1b2c3d4e5f60718293a4b5c6d7e8f90"));
        QCOMPARE(json::parse(json::encode(item)), json::parse(R"({
            "Album":"Night Ferry","AlbumArtist":"Harbour Lights",
            "AlbumArtists":[{"Id":"22222222222222222222222222222222","Name":"Harbour Lights"}],
            "ArtistItems":[{"Id":"22222222222222222222222222222222","Name":"Harbour Lights"},
                           {"Id":"33333333333333333333333333333333","Name":"Mira Sol"}],
            "AlbumId":"0f1e2d3c4b5a69788796a5b4c3d2e1f0","Genres":["Indie","Folk"],"Name":"Paper Lanterns",
            "Id":"a1b2c3d4e5f60718293a4b5c6d7e8f90","IndexNumber":3,"ParentIndexNumber":1,"ProductionYear":2019,
            "RunTimeTicks":2413061224,"NormalizationGain":-7.41,"AlbumNormalizationGain":-6.2,
            "UserData":{"IsFavorite":true,"PlayCount":0},
            "MediaStreams":[{"Type":"Audio","Codec":"flac","SampleRate":44100,"Channels":2,"BitRate":912345}]})"));
    }

    void artistsAndStreams()
    {
        DownloadedTrack t = record("x");
        t.artistId = QStringLiteral("r1");
        QCOMPARE(TrackMetadata::baseItemFromDownloaded(t).ArtistItems->size(), 1); // artists absent: the one artist
        QCOMPARE(TrackMetadata::baseItemFromDownloaded(t).ArtistItems->first().Id, QStringLiteral("r1"));
        t.artists = QList<ArtistRef>{};
        QVERIFY(!TrackMetadata::baseItemFromDownloaded(t).ArtistItems); // present and empty: none
        t.artistId.reset();
        t.artists.reset();
        const BaseItemDto none = TrackMetadata::baseItemFromDownloaded(t);
        QVERIFY(!none.ArtistItems && !none.AlbumArtists);

        t.downloadedSampleRate = 44100;
        t.downloadedBitRate = 192000;
        QVERIFY(!TrackMetadata::baseItemFromDownloaded(t).MediaStreams); // no codec: no stream
        t.downloadedCodec = QStringLiteral("aac");
        const auto streams = TrackMetadata::baseItemFromDownloaded(t).MediaStreams;
        QCOMPARE(streams->size(), 1);
        QCOMPARE(streams->first().streamType, QStringLiteral("Audio"));
        QVERIFY(!streams->first().Channels);
        QCOMPARE(streams->first().BitRate, 192000);
    }

    void trackWithStoredArtwork()
    {
        auto store = std::make_shared<FakeStore>();
        store->artwork.insert("alb", QUrl::fromLocalFile("/home/ada/Documents/JellyfinDownloads/artwork/alb.jpg"));
        DownloadedTrack t = record("x");
        t.albumId = QStringLiteral("alb");
        const TrackMetadata value = await(TrackMetadata::fromDownloaded(t, store));
        QVERIFY(!value.albumMetadata);
        QCOMPARE(value.localArtworkUrl, store->artwork.value("alb"));
        QCOMPARE(value.artworkURL(QUrl("http://h"), 10), store->artwork.value("alb"));

        t.albumId.reset();
        store->asked.clear();
        QVERIFY(!await(TrackMetadata::fromDownloaded(t, store)).localArtworkUrl);
        QVERIFY(store->asked.isEmpty());
    }

    void playlistInOrder()
    {
        auto store = std::make_shared<FakeStore>();
        for (const char *id : {"t1", "t2", "t3"})
            store->records.insert(id, record(id));
        const DownloadedPlaylist playlist{"p", "Road trip", {"t3", "gone", "t1", "t2"}, at(1)};
        QStringList ids;
        for (const TrackMetadata &t : await(TrackMetadata::loadDownloaded(playlist, store)))
            ids << t.id();
        QCOMPARE(ids, (QStringList{"t3", "t1", "t2"}));
        QVERIFY(await(TrackMetadata::loadDownloaded(DownloadedPlaylist{"q", "none", {"gone"}, at(1)}, store)).isEmpty());
    }

    void albums()
    {
        QVERIFY(DownloadedAlbum::albums({}).isEmpty());

        DownloadedTrack a1 = record("a1"), a2 = record("a2"), b1 = record("b1"), n1 = record("n1"), n2 = record("n2");
        a1.albumId = a2.albumId = QStringLiteral("A");
        a1.albumArtPath = QStringLiteral("A.jpg");
        a1.downloadDate = at(10);
        a2.downloadDate = at(50);
        b1.albumId = QStringLiteral("B");
        b1.downloadDate = at(40);
        n1.artistName = QStringLiteral("First");
        n1.downloadDate = at(20);
        n2.artistName = QStringLiteral("Second");
        n2.downloadDate = at(30);

        const QList<DownloadedAlbum> albums = DownloadedAlbum::albums({n1, a1, b1, n2, a2});
        QCOMPARE(albums.size(), 3);
        // Newest download first: A (50), B (40), unknown (30).
        QCOMPARE(albums.at(0).albumId, QStringLiteral("A"));
        QCOMPARE(albums.at(0).trackCount, 2);
        QCOMPARE(albums.at(0).downloadDate, at(50));
        QCOMPARE(albums.at(0).albumArtPath, QStringLiteral("A.jpg")); // from the group's first record
        QCOMPARE(albums.at(1).albumId, QStringLiteral("B"));
        QCOMPARE(albums.at(2).albumId, QStringLiteral("unknown"));
        QCOMPARE(albums.at(2).trackCount, 2);
        QCOMPARE(albums.at(2).artistName, QStringLiteral("First"));
        QCOMPARE(albums.at(2).downloadDate, at(30));

        // The same records in another order give the same albums in the same order.
        const QList<DownloadedAlbum> again = DownloadedAlbum::albums({a2, b1, a1, n1, n2});
        QCOMPARE(again.at(0).albumId, QStringLiteral("A"));
        QCOMPARE(again.at(1).albumId, QStringLiteral("B"));
    }

    void albumAsItem()
    {
        const DownloadedAlbum album{"A", "Night Ferry", "r1", "Harbour Lights", 11, "A.jpg", QStringList{"Indie"}, 2019, at(5)};
        QCOMPARE(json::parse(json::encode(album.asBaseItem())),
                 json::parse(R"({"Id":"A","Name":"Night Ferry","AlbumArtist":"Harbour Lights",)"
                             R"("AlbumArtists":[{"Id":"r1","Name":"Harbour Lights"}],"Genres":["Indie"],"ProductionYear":2019})"));
        const DownloadedAlbum bare{"unknown", "x", std::nullopt, "y", 1, std::nullopt, std::nullopt, std::nullopt, at(5)};
        QCOMPARE(json::encode(bare.asBaseItem()), QByteArray(R"({"AlbumArtist":"y","Id":"unknown","Name":"x"})"));
    }
};

LIRRA_TEST_CLASS(DownloadedLibraryTest)
#include "tst_downloadedlibrary.moc"
