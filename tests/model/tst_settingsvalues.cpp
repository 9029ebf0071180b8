#include "common/TestMain.h"
#include "model/SettingsValues.h"

#include <QTest>
#include <functional>

using namespace lirra;

namespace {
// What a table row checks of one enumeration: its raw values and labels in case order, and
// whether a text constructs a case.
struct Described {
    QStringList raws;
    QStringList labels;
    std::function<bool(const QString &)> constructs;
};

template <typename E>
Described describe(bool labelled)
{
    Described d;
    for (E e : allCases<E>()) {
        d.raws << rawValue(e);
        if constexpr (requires { displayName(e); }) {
            if (labelled)
                d.labels << displayName(e);
        }
        if (fromRawValue<E>(rawValue(e)) != e)
            d.raws << QStringLiteral("<does not read back>");
    }
    d.constructs = [](const QString &s) { return fromRawValue<E>(s).has_value(); };
    return d;
}
} // namespace

Q_DECLARE_METATYPE(std::function<Described()>)

class SettingsValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enumerations_data()
    {
        QTest::addColumn<std::function<Described()>>("describe");
        QTest::addColumn<QStringList>("raws");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("refused");
        using F = std::function<Described()>;
        QTest::newRow("TrackSortBy") << F([] { return describe<TrackSortBy>(true); })
                                     << QStringList{"DateAdded", "DatePlayed", "PlayCount", "Name", "Random"}
                                     << QStringList{"Date Added", "Date Played", "Play Count", "Name", "Random"}
                                     << QStringList{"dateAdded", "name", "Name ", "DateReleased"};
        QTest::newRow("AlbumSortBy")
            << F([] { return describe<AlbumSortBy>(true); })
            << QStringList{"Name", "AlbumArtist", "CommunityRating", "CriticRating", "DateAdded", "DateReleased", "Random"}
            << QStringList{"Name", "Album Artist", "Community Rating", "Critic Rating", "Date Added", "Date Released", "Random"}
            << QStringList{"albumArtist", "PlayCount"};
        QTest::newRow("ArtistSortBy") << F([] { return describe<ArtistSortBy>(true); }) << QStringList{"Name", "Random"}
                                      << QStringList{"Name", "Random"} << QStringList{"random", "DateAdded"};
        QTest::newRow("PlaylistSortBy") << F([] { return describe<PlaylistSortBy>(true); })
                                        << QStringList{"Name", "DateAdded", "Duration", "Random"}
                                        << QStringList{"Name", "Date Added", "Duration", "Random"}
                                        << QStringList{"duration"};
        QTest::newRow("CompactMiddleTab")
            << F([] { return describe<CompactMiddleTab>(true); })
            << QStringList{"library", "albums", "artists", "songs", "playlists", "collections", "genres"}
            << QStringList{"Library", "Albums", "Artists", "Songs", "Playlists", "Collections", "Genres"}
            << QStringList{"Albums", " albums", ""};
        QTest::newRow("VolumeNormalizationMode") << F([] { return describe<VolumeNormalizationMode>(true); })
                                                 << QStringList{"albumAware", "track"} << QStringList{"Album-aware", "Track"}
                                                 << QStringList{"AlbumAware", "album"};
        QTest::newRow("TranscodeMode") << F([] { return describe<TranscodeMode>(true); })
                                       << QStringList{"always", "cellularOnly", "never"}
                                       << QStringList{"Always", "Cellular Only", "Never"} << QStringList{"cellularonly"};
        QTest::newRow("TranscodeBitRate") << F([] { return describe<TranscodeBitRate>(false); })
                                          << QStringList{"n320kbps", "n256kbps", "n192kbps", "n128kbps", "n64kbps"}
                                          << QStringList{} << QStringList{"320000", "n96kbps", "N128kbps"};
        QTest::newRow("AccentColor") << F([] { return describe<AccentColor>(false); })
                                     << QStringList{"purple", "pink", "red", "orange", "yellow", "green"} << QStringList{}
                                     << QStringList{"blue", "Red"};
    }
    void enumerations()
    {
        QFETCH(std::function<Described()>, describe);
        QFETCH(QStringList, raws);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, refused);
        const Described d = describe();
        QCOMPARE(d.raws, raws);
        QCOMPARE(d.labels, labels);
        for (const QString &text : refused)
            QVERIFY2(!d.constructs(text), qPrintable(text));
    }

    void ids()
    {
        QCOMPARE(id(CompactMiddleTab::songs), QStringLiteral("songs"));
        QCOMPARE(id(TranscodeMode::cellularOnly), QStringLiteral("cellularOnly"));
        QCOMPARE(id(AccentColor::orange), QStringLiteral("orange"));
        QCOMPARE(id(VolumeNormalizationBoost::db9), 9);
        QStringList rates, figures;
        for (TranscodeBitRate r : allCases<TranscodeBitRate>()) {
            rates << id(r);
            figures << QString::number(bitRate(r));
        }
        QCOMPARE(rates, (QStringList{"320000", "256000", "192000", "128000", "64000"}));
        QCOMPARE(figures, rates);
    }

    void transcodeBitRateJSON()
    {
        QCOMPARE(json::encode(TranscodeBitRate::n128kbps), QByteArray("\"n128kbps\""));
        QCOMPARE(json::decode<TranscodeBitRate>("\"n64kbps\""), TranscodeBitRate::n64kbps);
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<TranscodeBitRate>("\"n100kbps\""));
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<TranscodeBitRate>("128000"));
    }

    void boosts_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("label"); // empty: no value
        QTest::newRow("0") << qint64(0) << "Off";
        QTest::newRow("3") << qint64(3) << "+3 dB";
        QTest::newRow("6") << qint64(6) << "+6 dB";
        QTest::newRow("9") << qint64(9) << "+9 dB";
        QTest::newRow("12") << qint64(12) << "+12 dB";
        QTest::newRow("5") << qint64(5) << "";
        QTest::newRow("-3") << qint64(-3) << "";
        QTest::newRow("15") << qint64(15) << "";
    }
    void boosts()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, label);
        const auto boost = volumeNormalizationBoostFromRawValue(raw);
        QCOMPARE(boost.has_value(), !label.isEmpty());
        if (boost) {
            QCOMPARE(rawValue(*boost), raw);
            QCOMPARE(displayName(*boost), label);
        }
    }
    void boostOrder()
    {
        QCOMPARE(allVolumeNormalizationBoosts(),
                 (QList<VolumeNormalizationBoost>{VolumeNormalizationBoost::off, VolumeNormalizationBoost::db3,
                                                  VolumeNormalizationBoost::db6, VolumeNormalizationBoost::db9,
                                                  VolumeNormalizationBoost::db12}));
        QCOMPARE(json::encode(VolumeNormalizationBoost::db6), QByteArray("6"));
    }

    void downloadQuality_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::newRow("original") << "original" << true;
        QTest::newRow("transcoded 64") << "transcoded_n64kbps" << true;
        QTest::newRow("transcoded 320") << "transcoded_n320kbps" << true;
        QTest::newRow("prefix alone") << "transcoded_" << false;
        QTest::newRow("unlisted rate") << "transcoded_n96kbps" << false;
        QTest::newRow("letter case") << "Original" << false;
        QTest::newRow("prefix case") << "Transcoded_n64kbps" << false;
        QTest::newRow("padded") << "original " << false;
    }
    void downloadQuality()
    {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        const auto q = DownloadQuality::fromRawValue(raw);
        QCOMPARE(q.has_value(), valid);
        if (q) {
            QCOMPARE(q->rawValue(), raw);
            QCOMPARE(q->id(), raw);
        }
    }
    void downloadQualityOptions()
    {
        QStringList raws;
        for (const DownloadQuality &q : DownloadQuality::allOptions())
            raws << q.rawValue();
        QCOMPARE(raws, (QStringList{"original", "transcoded_n320kbps", "transcoded_n256kbps", "transcoded_n192kbps",
                                    "transcoded_n128kbps", "transcoded_n64kbps"}));
        QVERIFY(DownloadQuality::transcoded(TranscodeBitRate::n192kbps) == *DownloadQuality::fromRawValue("transcoded_n192kbps"));
        QCOMPARE(qHash(DownloadQuality::transcoded(TranscodeBitRate::n192kbps)), qHash(*DownloadQuality::fromRawValue("transcoded_n192kbps")));
        QVERIFY(!(DownloadQuality::original() == DownloadQuality::transcoded(TranscodeBitRate::n320kbps)));
        QVERIFY(DownloadQuality::original().isOriginal());
        QCOMPARE(DownloadQuality::transcoded(TranscodeBitRate::n64kbps).transcodeBitRate(), TranscodeBitRate::n64kbps);
    }

    void tabSelection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("doubled comma") << "albums,,songs" << "albums,songs";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("capitalised") << "Albums" << "";
        QTest::newRow("leading space") << " albums" << "";
        QTest::newRow("unknown piece dropped") << "albums,podcasts,genres" << "albums,genres";
        QTest::newRow("edge commas") << ",library,artists," << "library,artists";
        QTest::newRow("duplicates kept") << "albums,albums" << "albums,albums";
    }
    void tabSelection()
    {
        QFETCH(QString, stored);
        QFETCH(QString, normalised);
        QCOMPARE(CompactMiddleTabsSelection::fromRawValue(stored).rawValue(), normalised);
    }
    void tabSelectionEquality()
    {
        const CompactMiddleTabsSelection a{{CompactMiddleTab::albums, CompactMiddleTab::songs}};
        const CompactMiddleTabsSelection b{{CompactMiddleTab::songs, CompactMiddleTab::albums}};
        QVERIFY(!(a == b));
        QVERIFY(a == CompactMiddleTabsSelection::fromRawValue("albums,songs"));
        QCOMPARE(CompactMiddleTabsSelection::fromRawValue("albums,albums").tabs.size(), 2);
    }
};

LIRRA_TEST_CLASS(SettingsValuesTest)
#include "tst_settingsvalues.moc"
