#include "AudioFixture.h"
#include "common/TestMain.h"
#include "platform/audio/StreamTiming.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace lirra::test::audio;

namespace {

QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(quint32(8 + payload.size()), reinterpret_cast<uchar *>(size.data()));
    return size + QByteArray(type, 4) + payload;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(v, reinterpret_cast<uchar *>(out.data()));
    return out;
}

// A moov with one track: mdhd with `timescale`, an edit list of `entries` (media times).
QByteArray init(quint32 timescale, const QList<qint32> &entries, bool withEdits = true)
{
    const QByteArray mdhd = box("mdhd", QByteArray(4, '\0') + be32(0) + be32(0) + be32(timescale) + be32(0) + QByteArray(4, '\0'));
    QByteArray elst = QByteArray(4, '\0') + be32(quint32(entries.size()));
    for (qint32 t : entries)
        elst += be32(0) + be32(quint32(t)) + be32(0x00010000);
    const QByteArray trak = box("trak", box("tkhd", QByteArray(84, '\0')) + (withEdits ? box("edts", box("elst", elst)) : QByteArray())
                                            + box("mdia", mdhd));
    return box("ftyp", "iso5\0\0\0\0") + box("moov", box("mvhd", QByteArray(100, '\0')) + trak);
}

// A sample table with one sample entry of `codec` at `rate` Hz.
QByteArray sampleTable(const char *codec, quint32 rate)
{
    const QByteArray entry = box(codec, QByteArray(6, '\0') + QByteArray("\0\1", 2) + QByteArray(8, '\0') + QByteArray("\0\2\0\x10", 4)
                                            + QByteArray(4, '\0') + be32(rate << 16));
    return box("minf", box("stbl", box("stsd", QByteArray(4, '\0') + be32(1) + entry)));
}

// A moov with one track of `codec` and no edit list; `smpb` is an iTunSMPB hint's text.
QByteArray initWithoutEdits(const char *codec, quint32 rate, const QByteArray &smpb = {})
{
    const QByteArray mdhd = box("mdhd", QByteArray(4, '\0') + be32(0) + be32(0) + be32(rate) + be32(0) + QByteArray(4, '\0'));
    const QByteArray trak = box("trak", box("tkhd", QByteArray(84, '\0')) + box("mdia", mdhd + sampleTable(codec, rate)));
    QByteArray udta;
    if (!smpb.isEmpty()) {
        const QByteArray item = box("mean", QByteArray(4, '\0') + "com.apple.iTunes") + box("name", QByteArray(4, '\0') + "iTunSMPB")
                                + box("data", be32(1) + be32(0) + smpb);
        udta = box("udta", box("meta", QByteArray(4, '\0') + box("ilst", box("----", item))));
    }
    return box("ftyp", "iso5\0\0\0\0") + box("moov", box("mvhd", QByteArray(100, '\0')) + trak + udta);
}

} // namespace

// What HLS streams say about their own length and priming, read as the relay passes them on.
class StreamTimingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playlistDuration_data()
    {
        QTest::addColumn<QByteArray>("playlist");
        QTest::addColumn<double>("seconds"); // -1: none
        const QByteArray head = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:6\n#EXT-X-MAP:URI=\"-1.mp4\"\n";
        QTest::newRow("vod") << head + "#EXTINF:6.000000, nodesc\n0.mp4\n#EXTINF:2.002789, nodesc\n1.mp4\n#EXT-X-ENDLIST\n" << 8.002789;
        QTest::newRow("no end yet (live)") << head + "#EXTINF:6.000000,\n0.mp4\n" << -1.0;
        QTest::newRow("broken duration") << head + "#EXTINF:six,\n0.mp4\n#EXT-X-ENDLIST\n" << -1.0;
        QTest::newRow("no segments") << head + "#EXT-X-ENDLIST\n" << -1.0;
    }
    void playlistDuration()
    {
        QFETCH(QByteArray, playlist);
        QFETCH(double, seconds);
        const auto d = StreamTimingParser::playlistDuration(playlist);
        QCOMPARE(d.has_value(), seconds >= 0);
        if (d)
            QVERIFY(qAbs(*d - seconds) < 1e-9);
    }

    void editListStart_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<double>("seconds"); // -1: none
        QTest::newRow("priming of one AAC frame") << init(44100, {1024}) << 1024.0 / 44100;
        QTest::newRow("an empty edit first") << init(48000, {-1, 2112}) << 2112.0 / 48000;
        QTest::newRow("no edit list") << init(44100, {}, false) << -1.0;
        QTest::newRow("a media segment") << box("moof", QByteArray(16, '\0')) << -1.0;
        QTest::newRow("cut short") << init(44100, {1024}).left(60) << -1.0;
    }
    void editListStart()
    {
        QFETCH(QByteArray, data);
        QFETCH(double, seconds);
        const auto start = StreamTimingParser::editListStart(data);
        QCOMPARE(start.has_value(), seconds >= 0);
        if (start)
            QVERIFY(qAbs(*start - seconds) < 1e-12);
    }

    // Without an edit list nothing in the stream says where the priming ends: a hint in the file
    // says it, else the AAC encoders' one frame.
    void presentationStart_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<double>("seconds"); // -1: none
        QTest::newRow("edit list") << init(44100, {2112}) << 2112.0 / 44100;
        QTest::newRow("AAC without edit list") << initWithoutEdits("mp4a", 44100) << 1024.0 / 44100;
        QTest::newRow("AAC at 48 kHz") << initWithoutEdits("mp4a", 48000) << 1024.0 / 48000;
        QTest::newRow("iTunSMPB hint") << initWithoutEdits("mp4a", 44100, " 00000000 00000840 000001CA 0000000000046E00")
                                       << 2112.0 / 44100;
        QTest::newRow("broken hint") << initWithoutEdits("mp4a", 44100, " zz") << 1024.0 / 44100;
        QTest::newRow("not AAC") << initWithoutEdits("Opus", 48000) << -1.0;
        QTest::newRow("moov not complete yet") << initWithoutEdits("mp4a", 44100).chopped(10) << -1.0;
    }
    void presentationStart()
    {
        QFETCH(QByteArray, data);
        QFETCH(double, seconds);
        const auto start = StreamTimingParser::presentationStart(data);
        QCOMPARE(start.has_value(), seconds >= 0);
        if (start)
            QVERIFY2(qAbs(*start - seconds) < 1e-12, qPrintable(QString::number(*start * 44100)));
    }

    // The relay reads a body's start as it passes, in whatever pieces the network gives: it keeps
    // reading while the start may still be an init segment's, and stops at anything else.
    void looksLikeInitSegment_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("init");
        const QByteArray whole = initWithoutEdits("mp4a", 44100);
        QTest::newRow("init segment") << whole << true;
        QTest::newRow("its first 6 bytes") << whole.left(6) << true;
        QTest::newRow("its first 3 bytes") << whole.left(3) << true;
        QTest::newRow("moov first") << whole.mid(whole.indexOf("moov") - 4) << true;
        QTest::newRow("media segment") << box("moof", QByteArray(16, '\0')) << false;
        QTest::newRow("media segment with styp, 6 bytes") << box("styp", "msdh").left(6) << false;
        QTest::newRow("playlist") << QByteArray("#EXTM3U\n#EXT-X-VERSION:7\n") << false;
    }
    void looksLikeInitSegment()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, init);
        QCOMPARE(StreamTimingParser::looksLikeInitSegment(data), init);
    }

    // The stand-in packages its HLS as a Jellyfin server's ffmpeg does: the init segment's edit
    // list skips the priming and the playlist's durations add up to the source's length.
    void standinPackagesLikeTheServer()
    {
        QTemporaryDir dir;
        lirra::standin::HlsPackage package;
        QString error;
        QVERIFY2(lirra::standin::packageHls(tone(AudioFormat::Flac, 3.0, 330), dir.filePath(QStringLiteral("p")), 1.0, &package, &error),
                 qPrintable(error));
        QFile f(QDir(package.dir).filePath(package.initFileName));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto start = StreamTimingParser::editListStart(f.readAll());
        QVERIFY(start);
        QCOMPARE(qRound(*start * 44100), 1024);
        // The same init segment as packagers that write no edit list send it.
        QVERIFY(f.seek(0));
        const QByteArray bare = lirra::standin::initWithoutEditList(f.readAll());
        QVERIFY(!bare.contains("elst"));
        QVERIFY(!StreamTimingParser::editListStart(bare));
        const auto primed = StreamTimingParser::presentationStart(bare);
        QVERIFY(primed);
        QCOMPARE(qRound(*primed * 44100), 1024);
        const auto total = StreamTimingParser::playlistDuration(lirra::standin::hlsMediaPlaylist(package, {}));
        QVERIFY(total);
        QCOMPARE(qRound64(*total * 44100), qint64(3 * 44100));
    }
};

LIRRA_TEST_CLASS(StreamTimingTest)
#include "StreamTimingTest.moc"
