#include "ModelSupport.h"
#include "common/TestMain.h"
#include "model/DownloadRecords.h"
#include "model/PlainFileName.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>

using namespace lirra;
using namespace lirra::test;

namespace {
const QString full = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90");
const QString minimal = QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");

ReferenceDate referenceDate(double seconds)
{
    return ReferenceDate{seconds};
}

DownloadedTrack track(const QString &id, const std::optional<QString> &albumId, double date, const QString &artist = "A")
{
    DownloadedTrack t;
    t.trackId = id;
    t.name = id;
    t.artistName = artist;
    t.albumName = albumId.value_or("Unknown Album");
    t.albumId = albumId;
    t.hlsDownloadId = id;
    t.downloadDate = referenceDate(date);
    return t;
}
} // namespace

class DownloadRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsStoredIndex()
    {
        const auto index = json::decode<DownloadMetadataIndex>(modelFixture("metadata.json"));
        QCOMPARE(index.tracks.size(), 2);
        QCOMPARE(index.playlists.size(), 1);

        const DownloadedTrack &t = index.tracks.value(full);
        QCOMPARE(t.artists->size(), 2);
        QCOMPARE(t.artists->at(1).name, QStringLiteral("Mira Sol"));
        QCOMPARE(t.duration, 241.3061224);
        QCOMPARE(t.trackNumber, 3);
        QCOMPARE(t.originalFilePath, full + ".flac");
        QCOMPARE(t.albumArtPath, QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0.jpg"));
        QCOMPARE(t.downloadDate, referenceDate(756470400.25));
        QCOMPARE(t.albumNormalizationGain, -6.2);
        QVERIFY(t.isFavorite);

        const DownloadedTrack &m = index.tracks.value(minimal);
        QVERIFY(!m.artistId && !m.albumId && !m.duration && !m.trackNumber && !m.originalFilePath && !m.genres);
        QVERIFY(m.artists && m.artists->isEmpty()); // present but empty is not absent
        QCOMPARE(m.downloadDate.toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));

        const DownloadedPlaylist &p = index.playlists.first();
        QCOMPARE(p.trackIds.size(), 3);
        QCOMPARE(p.downloadDate, referenceDate(756470401.5));
    }

    void writesWhatItRead()
    {
        const QByteArray stored = modelFixture("metadata.json");
        const auto index = json::decode<DownloadMetadataIndex>(stored);
        const QByteArray written = json::encode(index);
        QVERIFY(!written.contains("null"));
        // The stored file spells some absent fields as null; written back they are left out.
        const QByteArray normalised = editDocument(
            editDocument(editDocument(stored, "tracks." + minimal + ".artistId", std::monostate{}),
                         "tracks." + minimal + ".albumId", std::monostate{}),
            "tracks." + minimal + ".duration", std::monostate{});
        QCOMPARE(json::parse(written), json::parse(normalised));

        const QJsonObject m = valueAt(written, "tracks." + minimal).toObject();
        const QStringList keys = m.keys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
                 (QSet<QString>{"trackId", "name", "artistName", "artists", "albumName", "discNumber", "hlsDownloadId",
                                "playSessionId", "downloadDate", "isFavorite", "downloadedCodec", "downloadedSampleRate",
                                "downloadedChannels", "downloadedBitRate"}));
        QCOMPARE(m.value("downloadDate"), QJsonValue(86400));
    }

    void emptyIndex()
    {
        QCOMPARE(json::encode(DownloadMetadataIndex{}), QByteArray(R"({"playlists":{},"tracks":{}})"));
        QVERIFY(json::decode<DownloadMetadataIndex>(R"({"tracks":{}})").playlists.isEmpty());
        QVERIFY(json::decode<DownloadMetadataIndex>(R"({"tracks":{},"playlists":null})").playlists.isEmpty());
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("edit");
        QTest::addColumn<QString>("errorPath");
        const QString t = "tracks." + full + ".";
        auto row = [](const char *name, const QString &path, const QVariant &edit, const QString &errorPath = {}) {
            QTest::newRow(name) << path << edit << (errorPath.isEmpty() ? path : errorPath);
        };
        row("no tracks", "tracks", removeKey());
        row("tracks null", "tracks", putJson("null"));
        row("track without trackId", t + "trackId", removeKey());
        row("track without discNumber", t + "discNumber", removeKey());
        row("fractional disc number", t + "discNumber", putJson("1.5"));
        row("duration as text", t + "duration", putJson("\"241\""));
        row("date as text", t + "downloadDate", putJson("\"2024-12-26T10:00:00Z\""));
        row("favourite flag missing", t + "isFavorite", removeKey());
        row("artist without name", t + "artists[1].name", removeKey());
        row("play session id null", t + "playSessionId", putJson("null"));
        row("artwork path leaving its folder", t + "albumArtPath", putJson("\"../../.bashrc\""), t + "albumArtPath");
        row("original file in a subfolder", t + "originalFilePath", putJson("\"x/a.flac\""), t + "originalFilePath");
        row("original file with NUL", t + "originalFilePath", putJson("\"a\\u0000.flac\""), t + "originalFilePath");
        row("artwork as a resource path", t + "albumArtPath", putJson("\":evil.jpg\""), t + "albumArtPath");
        row("playlist without trackIds", "playlists.c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4.trackIds", removeKey());
        row("playlist track id a number", "playlists.c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4.trackIds[0]", putJson("5"));
    }
    void rejects()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, edit);
        QFETCH(QString, errorPath);
        const QByteArray doc = editDocument(modelFixture("metadata.json"), path, editFromRow(edit));
        try {
            json::decode<DownloadMetadataIndex>(doc);
            QFAIL("a bad index was read");
        } catch (const json::JsonError &e) {
            QCOMPARE(e.path(), errorPath);
        }
    }

    void refusesNonFiniteNumbers()
    {
        DownloadMetadataIndex index;
        DownloadedTrack t = track("x", "a", 1);
        t.duration = std::numeric_limits<double>::infinity();
        index.tracks.insert(t.trackId, t);
        try {
            json::encode(index);
            QFAIL("wrote a non-finite duration");
        } catch (const json::JsonError &e) {
            QCOMPARE(e.path(), QStringLiteral("tracks.x.duration"));
        }
    }

    // A stored date is read and written back as the seconds it is, finer than a millisecond too.
    void fractionalDateSurvives_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("eighth of a second") << 756470400.125;
        QTest::newRow("finer than a millisecond") << 756470400.1234567;
        QTest::newRow("before the reference date") << -0.0004;
    }
    void fractionalDateSurvives()
    {
        QFETCH(double, seconds);
        const QByteArray stored = QByteArray(R"({"playlistId":"p","name":"n","trackIds":[],"downloadDate":)")
            + QByteArray::number(seconds, 'g', 17) + '}';
        const auto read = json::decode<DownloadedPlaylist>(stored);
        QCOMPARE(read.downloadDate.seconds, seconds);
        QCOMPARE(json::parse(json::encode(read)).toObject().value("downloadDate").toDouble(), seconds);
    }

    void identity()
    {
        DownloadedTrack a = track("x", "a", 1), b = track("x", "b", 2, "other");
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == track("y", "a", 1)));
        DownloadedPlaylist p{"p", "one", {"x"}, referenceDate(1)}, q{"p", "two", {}, referenceDate(2)};
        QVERIFY(p == q);
        QCOMPARE(qHash(p), qHash(q));

        const DownloadedAlbum album{"a", "Name", std::nullopt, "A", 3, std::nullopt, std::nullopt, 2001, referenceDate(5)};
        DownloadedAlbum other = album;
        QVERIFY(album == other);
        QCOMPARE(qHash(album), qHash(other));
        other.trackCount = 4;
        QVERIFY(!(album == other));
        other = album;
        other.albumArtPath = QString();
        QVERIFY(!(album == other)); // present but empty differs from absent
        QVERIFY(qHash(album) != qHash(other));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("original"); // empty: refused
        QTest::addColumn<QString>("artwork");
        QTest::newRow("server id") << full << "flac" << full + ".flac" << full + ".jpg";
        QTest::newRow("parent reference") << ".." << "flac" << "" << "";
        QTest::newRow("slash in id") << "a/b" << "mp3" << "" << "";
        QTest::newRow("traversal in extension") << "abc" << "/../../x" << "" << "abc.jpg";
        QTest::newRow("backslash") << "a\\b" << "mp3" << "" << "";
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << "mp3" << "" << "";
        QTest::newRow("empty id") << "" << "mp3" << "" << "";
        QTest::newRow("empty extension") << "abc" << "" << "" << "abc.jpg";
        QTest::newRow("too long") << QString(250, 'a') << "mp3" << "" << "";
        QTest::newRow("resource path") << ":evil" << "mp3" << "" << "";
    }
    void fileNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, extension);
        QFETCH(QString, original);
        QFETCH(QString, artwork);
        if (original.isEmpty())
            QVERIFY_THROWS_EXCEPTION(FileNameError, DownloadedTrack::originalFileName(id, extension));
        else
            QCOMPARE(DownloadedTrack::originalFileName(id, extension), original);
        if (artwork.isEmpty())
            QVERIFY_THROWS_EXCEPTION(FileNameError, DownloadedTrack::albumArtFileName(id));
        else
            QCOMPARE(DownloadedTrack::albumArtFileName(id), artwork);
    }

    void playlistArtworkFollowsTheFile()
    {
        const QString folder = downloadsFolder() + QStringLiteral("/artwork");
        QVERIFY(QDir().mkpath(folder));
        const DownloadedPlaylist p{"c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4", "Road trip", {}, referenceDate(1)};
        const QString path = folder + "/p_c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4.jpg";
        QFile::remove(path);
        QVERIFY(!p.localArtworkURL());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xff\xd8\xff");
        f.close();
        QCOMPARE(p.localArtworkURL(), QUrl::fromLocalFile(path));
        QVERIFY(QFile::remove(path));
        QVERIFY(!p.localArtworkURL());
        QCOMPARE(DownloadedPlaylist::artworkFileName(p.playlistId), "p_" + p.playlistId + ".jpg");
        const DownloadedPlaylist escaping{"../../secret", "x", {}, referenceDate(1)};
        QVERIFY(!escaping.localArtworkURL());
        QVERIFY_THROWS_EXCEPTION(FileNameError, DownloadedPlaylist::artworkFileName("a/b"));
    }
};

LIRRA_TEST_CLASS(DownloadRecordsTest)
#include "tst_downloadrecords.moc"
