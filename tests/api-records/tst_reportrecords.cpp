#include "RecordSupport.h"
#include "api/ReportRecords.h"
#include "common/TestMain.h"

#include <QSet>

using namespace lirra;
using namespace lirra::test;

Q_DECLARE_METATYPE(std::function<QString()>)

namespace {
BaseItemDto playedTrack()
{
    return json::decode<BaseItemDtoQueryResult>(fixture("items-page.json")).Items.at(0);
}

// Filled as the engine fills a start report.
template <typename R>
R playingReport()
{
    R r;
    r.Item = playedTrack();
    r.ItemId = r.Item->Id;
    r.MediaSourceId = r.Item->Id;
    r.PlayMethod = PlayMethod::Transcode;
    r.PlaybackOrder = PlaybackOrder::Shuffle;
    r.PlaySessionId = QStringLiteral("9F0E1D2C3B4A59687766554433221100");
    r.SessionId = r.PlaySessionId;
    r.PositionTicks = 0;
    r.RepeatMode = RepeatMode::RepeatOne;
    r.VolumeLevel = 80;
    return r;
}

QSet<QString> keysOf(const QJsonObject &o)
{
    const QStringList k = o.keys();
    return {k.begin(), k.end()};
}
} // namespace

class ReportRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startReportForm()
    {
        auto start = playingReport<PlaybackStartInfo>();
        start.PlaybackStartTimeTicks = 17000000000000000LL;
        const QJsonObject o = json::parse(json::encode(start)).toObject();
        QCOMPARE(keysOf(o), (QSet<QString>{"CanSeek", "Item", "ItemId", "IsMuted", "IsPaused", "MediaSourceId", "PlayMethod",
                                           "PlaybackOrder", "PlaybackStartTimeTicks", "PlaySessionId", "PositionTicks",
                                           "RepeatMode", "SessionId", "VolumeLevel"}));
        QCOMPARE(o.value("CanSeek"), QJsonValue(true));
        QCOMPARE(o.value("IsMuted"), QJsonValue(false));
        QCOMPARE(o.value("IsPaused"), QJsonValue(false));
        QCOMPARE(o.value("PlayMethod"), QJsonValue("Transcode"));
        QCOMPARE(o.value("PlaybackOrder"), QJsonValue("Shuffle"));
        QCOMPARE(o.value("RepeatMode"), QJsonValue("RepeatOne"));
        QCOMPARE(o.value("PlaybackStartTimeTicks").toInteger(), 17000000000000000LL);
        // The item goes out whole, with the user-data key a 10.10 server insists on.
        QCOMPARE(o.value("Item"), json::toValue(playedTrack()));
        QCOMPARE(o.value("Item").toObject().value("UserData").toObject().value("Key"),
                 QJsonValue("Harbour Lights-Paper Lanterns-0001-0003"));
    }

    void progressWritesLikeStart()
    {
        auto start = playingReport<PlaybackStartInfo>();
        auto progress = playingReport<PlaybackProgressInfo>();
        QCOMPARE(json::encode(progress), json::encode(start));
        QVERIFY(!json::encode(progress).contains("PlaybackStartTimeTicks"));
        progress.IsPaused = true;
        progress.PositionTicks = 612340000;
        progress.NowPlayingQueue = QList<QueueItem>{{QStringLiteral("a"), std::nullopt}};
        const auto back = json::decode<PlaybackProgressInfo>(json::encode(progress));
        QVERIFY(back.IsPaused);
        QCOMPARE(back.PositionTicks, 612340000LL);
        QCOMPARE(back.NowPlayingQueue->at(0).Id, QStringLiteral("a"));
        QVERIFY(!back.NowPlayingQueue->at(0).PlaylistItemId);
    }

    void stopReportForm()
    {
        PlaybackStopInfo stop;
        stop.Item = playedTrack();
        stop.ItemId = stop.Item->Id;
        const QJsonObject o = json::parse(json::encode(stop)).toObject();
        QCOMPARE(keysOf(o), (QSet<QString>{"Failed", "Item", "ItemId"}));
        QCOMPARE(o.value("Failed"), QJsonValue(false));
        stop.PositionTicks = 2413061224;
        QCOMPARE(json::parse(json::encode(stop)).toObject().value("PositionTicks").toInteger(), 2413061224LL);
    }

    void refusesNonFiniteItemGain()
    {
        auto progress = playingReport<PlaybackProgressInfo>();
        progress.Item->NormalizationGain = std::numeric_limits<double>::infinity();
        try {
            json::encode(progress);
            QFAIL("wrote a non-finite gain");
        } catch (const json::JsonError &e) {
            QCOMPARE(e.path(), QStringLiteral("Item.NormalizationGain"));
        }
    }

    void enumerations_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<std::function<QString()>>("written");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("DirectPlay") << "DirectPlay" << std::function<QString()>([] { return wireValue(PlayMethod::DirectPlay); })
                                    << QStringList{"directplay", "Directplay"};
        QTest::newRow("DirectStream") << "DirectStream" << std::function<QString()>([] { return wireValue(PlayMethod::DirectStream); })
                                      << QStringList{"DIRECTSTREAM"};
        QTest::newRow("Transcode") << "Transcode" << std::function<QString()>([] { return wireValue(PlayMethod::Transcode); })
                                   << QStringList{"transcode", " Transcode"};
        QTest::newRow("Default") << "Default" << std::function<QString()>([] { return wireValue(PlaybackOrder::Default); })
                                 << QStringList{"default"};
        QTest::newRow("Shuffle") << "Shuffle" << std::function<QString()>([] { return wireValue(PlaybackOrder::Shuffle); })
                                 << QStringList{"shuffle"};
        QTest::newRow("RepeatAll") << "RepeatAll" << std::function<QString()>([] { return wireValue(RepeatMode::RepeatAll); })
                                   << QStringList{"repeatall"};
        QTest::newRow("RepeatNone") << "RepeatNone" << std::function<QString()>([] { return wireValue(RepeatMode::RepeatNone); })
                                    << QStringList{"None"};
        QTest::newRow("RepeatOne") << "RepeatOne" << std::function<QString()>([] { return wireValue(RepeatMode::RepeatOne); })
                                   << QStringList{"repeatOne", "REPEATONE"};
    }
    void enumerations()
    {
        QFETCH(QString, wire);
        QFETCH(std::function<QString()>, written);
        QFETCH(QStringList, refused);
        QCOMPARE(written(), wire);
        const bool known = playMethodFromWireValue(wire) || playbackOrderFromWireValue(wire) || repeatModeFromWireValue(wire);
        QVERIFY(known);
        for (const QString &text : refused)
            QVERIFY(!playMethodFromWireValue(text) && !playbackOrderFromWireValue(text) && !repeatModeFromWireValue(text));
    }
};

LIRRA_TEST_CLASS(ReportRecordsTest)
#include "tst_reportrecords.moc"
