#include "common/TestMain.h"
#include "session/AppContext.h"
#include "session/StoredSettings.h"

#include "playback/PlaybackSettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;

namespace {

// Every setting as the table of stored settings gives it: its key, its default read back in
// stored (JSON) form, a non-default value to write and the stored bytes that must result.
struct SettingCase {
    const char *name;
    QString key;
    std::function<QByteArray(StoredSettings &)> readAsJson; // the current value, encoded
    std::function<void(StoredSettings &)> writeOther;
    QByteArray defaultJson;
    QByteArray otherJson;
};

template <typename T>
QByteArray enc(const T &v)
{
    return json::encode(v);
}

QList<SettingCase> settingCases()
{
    using S = StoredSettings;
    return {
        {"compactMiddleTabs", S::compactMiddleTabsKey, [](S &s) { return enc(s.compactMiddleTabs().rawValue()); },
         [](S &s) { s.setCompactMiddleTabs({{CompactMiddleTab::albums, CompactMiddleTab::genres}}); }, "\"library\"",
         "\"albums,genres\""},
        {"lyricsAutoScroll", S::lyricsAutoScrollKey, [](S &s) { return enc(s.lyricsAutoScroll()); },
         [](S &s) { s.setLyricsAutoScroll(false); }, "true", "false"},
        {"lyricsTranslationLanguage", S::lyricsTranslationLanguageKey,
         [](S &s) { return enc(s.lyricsTranslationLanguage()); },
         [](S &s) { s.setLyricsTranslationLanguage(NullableLanguage::ptPT); }, "\"none\"", "\"pt-PT\""},
        {"lyricsSourceServer", S::lyricsSourceServerKey, [](S &s) { return enc(s.lyricsSourceServer()); },
         [](S &s) { s.setLyricsSourceServer(false); }, "true", "false"},
        {"lyricsSourceLrcLib", S::lyricsSourceLrcLibKey, [](S &s) { return enc(s.lyricsSourceLrcLib()); },
         [](S &s) { s.setLyricsSourceLrcLib(false); }, "true", "false"},
        {"lyricsSync", S::lyricsSyncKey, [](S &s) { return enc(s.lyricsSync()); }, [](S &s) { s.setLyricsSync(false); },
         "true", "false"},
        {"transcodeMode", S::transcodeModeKey, [](S &s) { return enc(s.transcodeMode()); },
         [](S &s) { s.setTranscodeMode(TranscodeMode::cellularOnly); }, "\"never\"", "\"cellularOnly\""},
        {"transcodeWifiBitRate", S::transcodeWifiBitRateKey, [](S &s) { return enc(s.transcodeWifiBitRate()); },
         [](S &s) { s.setTranscodeWifiBitRate(TranscodeBitRate::n64kbps); }, "\"n320kbps\"", "\"n64kbps\""},
        {"transcodeCellularBitRate", S::transcodeCellularBitRateKey,
         [](S &s) { return enc(s.transcodeCellularBitRate()); },
         [](S &s) { s.setTranscodeCellularBitRate(TranscodeBitRate::n128kbps); }, "\"n192kbps\"", "\"n128kbps\""},
        {"volumeNormalization", S::volumeNormalizationKey, [](S &s) { return enc(s.volumeNormalization()); },
         [](S &s) { s.setVolumeNormalization(false); }, "true", "false"},
        {"volumeNormalizationMode", S::volumeNormalizationModeKey, [](S &s) { return enc(s.volumeNormalizationMode()); },
         [](S &s) { s.setVolumeNormalizationMode(VolumeNormalizationMode::track); }, "\"albumAware\"", "\"track\""},
        {"volumeNormalizationBoost", S::volumeNormalizationBoostKey,
         [](S &s) { return enc(s.volumeNormalizationBoost()); },
         [](S &s) { s.setVolumeNormalizationBoost(VolumeNormalizationBoost::db12); }, "6", "12"},
        {"offlineDownloadQuality", S::offlineDownloadQualityKey,
         [](S &s) { return enc(s.offlineDownloadQuality().rawValue()); },
         [](S &s) { s.setOfflineDownloadQuality(DownloadQuality::transcoded(TranscodeBitRate::n128kbps)); },
         "\"original\"", "\"transcoded_n128kbps\""},
        {"autoDownloadFavoritedTrack", S::autoDownloadFavoritedTrackKey,
         [](S &s) { return enc(s.autoDownloadFavoritedTrack()); }, [](S &s) { s.setAutoDownloadFavoritedTrack(true); },
         "false", "true"},
        {"autoDownloadFavoritedAlbum", S::autoDownloadFavoritedAlbumKey,
         [](S &s) { return enc(s.autoDownloadFavoritedAlbum()); }, [](S &s) { s.setAutoDownloadFavoritedAlbum(true); },
         "false", "true"},
        {"enableNotification", S::enableNotificationKey, [](S &s) { return enc(s.enableNotification()); },
         [](S &s) { s.setEnableNotification(true); }, "false", "true"},
        {"downloadsDisplayMode", S::downloadsDisplayModeKey, [](S &s) { return enc(s.downloadsDisplayMode()); },
         [](S &s) { s.setDownloadsDisplayMode(DownloadedDisplayMode::playlists); }, "\"albums\"", "\"playlists\""},
        {"statsForNerds", S::statsForNerdsKey, [](S &s) { return enc(s.statsForNerds()); },
         [](S &s) { s.setStatsForNerds(false); }, "true", "false"},
    };
}

const SettingCase &settingCase(const QString &name)
{
    static const QList<SettingCase> cases = settingCases();
    for (const auto &c : cases)
        if (QLatin1String(c.name) == name)
            return c;
    qFatal("no such setting case");
}

} // namespace

class StoredSettingsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;
    int m_round = 0;

private Q_SLOTS:
    void init() { m_file = m_dir.filePath(QStringLiteral("settings-%1.conf").arg(++m_round)); }

    void everySetting_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto &c : settingCases())
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
    }

    // Default on an empty file (nothing written by reading), then the stored form of a write,
    // seen by a second binding over the same file, and announced on both.
    void everySetting()
    {
        QFETCH(QString, name);
        const SettingCase &c = settingCase(name);
        StoredSettings a(m_file);
        StoredSettings b(m_file);
        QCOMPARE(c.readAsJson(a), c.defaultJson);
        QVERIFY(!a.localStorage().contains(c.key));

        const QByteArray signalName = QByteArray("2") + name.toLatin1() + "Changed()";
        QSignalSpy spyA(&a, signalName.constData());
        QSignalSpy spyB(&b, signalName.constData());
        c.writeOther(a);
        QCOMPARE(a.localStorage().data(c.key).value_or(QByteArray()), c.otherJson);
        QCOMPARE(c.readAsJson(b), c.otherJson);
        QCOMPARE(spyA.count(), 1);
        QCOMPARE(spyB.count(), 1);

        // A fresh binding after a restart reads the stored value.
        StoredSettings later(m_file);
        QCOMPARE(c.readAsJson(later), c.otherJson);
    }

    void unreadableValuesReadAsDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("mode unknown text") << "transcodeMode" << QByteArray("\"sometimes\"");
        QTest::newRow("mode number") << "transcodeMode" << QByteArray("2");
        QTest::newRow("boost unknown number") << "volumeNormalizationBoost" << QByteArray("5");
        QTest::newRow("boost text") << "volumeNormalizationBoost" << QByteArray("\"6\"");
        QTest::newRow("boost fraction") << "volumeNormalizationBoost" << QByteArray("6.5");
        QTest::newRow("bool as text") << "lyricsAutoScroll" << QByteArray("\"false\"");
        QTest::newRow("bool as number") << "enableNotification" << QByteArray("1");
        QTest::newRow("bit rate lower case") << "transcodeWifiBitRate" << QByteArray("\"N64KBPS\"");
        QTest::newRow("quality unknown") << "offlineDownloadQuality" << QByteArray("\"transcoded_n100kbps\"");
        QTest::newRow("quality object") << "offlineDownloadQuality" << QByteArray("{\"a\":1}");
        QTest::newRow("language unknown") << "lyricsTranslationLanguage" << QByteArray("\"pt\"");
        QTest::newRow("tabs not text") << "compactMiddleTabs" << QByteArray("[\"albums\"]");
        QTest::newRow("not json") << "lyricsSync" << QByteArray("{{{");
        QTest::newRow("empty bytes") << "transcodeMode" << QByteArray("");
    }

    void unreadableValuesReadAsDefault()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        const SettingCase &c = settingCase(name);
        StoredSettings s(m_file);
        s.localStorage().setData(c.key, stored);
        QCOMPARE(c.readAsJson(s), c.defaultJson);
    }

    // A value written by something else in plain settings form (not JSON bytes) is not ours.
    void plainSettingsValueReadsAsDefault()
    {
        {
            QSettings raw(m_file, QSettings::NativeFormat);
            raw.setValue(StoredSettings::transcodeModeKey, QStringLiteral("always"));
            raw.setValue(StoredSettings::lyricsSyncKey, false);
        }
        StoredSettings s(m_file);
        QCOMPARE(s.transcodeMode(), TranscodeMode::never);
        QCOMPARE(s.lyricsSync(), true);
    }

    void compactMiddleTabsReading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("mixed") << "albums,,nonsense,genres" << QStringList{"albums", "genres"};
        QTest::newRow("empty text is no tabs") << "" << QStringList{};
        QTest::newRow("not trimmed") << " albums,songs" << QStringList{"songs"};
        QTest::newRow("duplicates kept") << "songs,songs" << QStringList{"songs", "songs"};
    }

    void compactMiddleTabsReading()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, tabs);
        StoredSettings s(m_file);
        s.localStorage().set(StoredSettings::compactMiddleTabsKey, stored);
        QCOMPARE(s.compactMiddleTabsNames(), tabs);
    }

    // The QML forms ignore texts that name no value.
    void qmlFormsIgnoreUnknownNames()
    {
        StoredSettings s(m_file);
        s.setTranscodeModeName(QStringLiteral("always"));
        QCOMPARE(s.transcodeMode(), TranscodeMode::always);
        s.setTranscodeModeName(QStringLiteral("bogus"));
        QCOMPARE(s.transcodeMode(), TranscodeMode::always);
        s.setVolumeNormalizationBoostValue(7);
        QVERIFY(!s.localStorage().contains(StoredSettings::volumeNormalizationBoostKey));
        s.setVolumeNormalizationBoostValue(9);
        QCOMPARE(s.volumeNormalizationBoost(), VolumeNormalizationBoost::db9);
        s.setOfflineDownloadQualityName(QStringLiteral("transcoded_n256kbps"));
        QCOMPARE(s.offlineDownloadQuality(), DownloadQuality::transcoded(TranscodeBitRate::n256kbps));
        s.setCompactMiddleTabsNames({QStringLiteral("artists"), QStringLiteral("nope")});
        QCOMPARE(s.localStorage().data(StoredSettings::compactMiddleTabsKey).value_or(QByteArray()), QByteArray("\"artists\""));
    }

    // What the settings window stores is what the engine uses for its next item, with no call
    // between them.
    void engineReadsTheStoredValues()
    {
        StoredSettings window(m_file);
        PlaybackSettings engine(m_file);
        QCOMPARE(engine.transcodeMode(), TranscodeMode::never);
        window.setTranscodeMode(TranscodeMode::always);
        window.setTranscodeWifiBitRate(TranscodeBitRate::n128kbps);
        window.setTranscodeCellularBitRate(TranscodeBitRate::n64kbps);
        window.setVolumeNormalization(false);
        window.setVolumeNormalizationMode(VolumeNormalizationMode::track);
        window.setVolumeNormalizationBoost(VolumeNormalizationBoost::db12);
        QCOMPARE(engine.transcodeMode(), TranscodeMode::always);
        QCOMPARE(engine.transcodeWifiBitRate(), TranscodeBitRate::n128kbps);
        QCOMPARE(engine.transcodeCellularBitRate(), TranscodeBitRate::n64kbps);
        QCOMPARE(engine.volumeNormalization(), false);
        QCOMPARE(engine.volumeNormalizationMode(), VolumeNormalizationMode::track);
        QCOMPARE(engine.volumeNormalizationBoost(), VolumeNormalizationBoost::db12);
        window.setTranscodeMode(TranscodeMode::cellularOnly);
        QCOMPARE(engine.transcodeMode(), TranscodeMode::cellularOnly);
    }

    // The small LocalStorage values the session reads, with their defaults.
    void localStorageValuesDefaults()
    {
        LocalStorage storage(m_file);
        QCOMPARE(storage.volume(), 0.5f);
        QCOMPARE(storage.songsListened(), 0);
        QCOMPARE(storage.hasRequestedReview(), false);
        QCOMPARE(storage.loopMode(), LocalStorage::LoopMode::off);
        QCOMPARE(storage.shuffleMode(), LocalStorage::ShuffleMode::off);
        QVERIFY(!storage.activeLogin());
        QVERIFY(storage.loginConfigs().logins.isEmpty());
        storage.setData(LocalStorage::volumeKey, "\"loud\"");
        QCOMPARE(storage.volume(), 0.5f);
        storage.setSongsListened(3);
        QCOMPARE(storage.data(LocalStorage::songsListenedKey).value_or(QByteArray()), QByteArray("3"));
        storage.setHasRequestedReview(true);
        QCOMPARE(storage.data(LocalStorage::hasRequestedReviewKey).value_or(QByteArray()), QByteArray("true"));
    }

    // The context removes the obsolete gapless switch at every start, and binds the settings
    // without writing any of them.
    void startRemovesObsoleteGaplessKey()
    {
        {
            QSettings raw(m_file, QSettings::NativeFormat);
            raw.setValue(StoredSettings::obsoleteGaplessKey, true);
        }
        {
            LocalStorage storage(m_file);
            QVERIFY(storage.contains(StoredSettings::obsoleteGaplessKey));
        }
        AppContext ctx(QStringLiteral("Test Machine"), AppContext::Options{m_file, m_dir.path()});
        QVERIFY(!ctx.localStorage().contains(StoredSettings::obsoleteGaplessKey));
        QCOMPARE(ctx.settings()->transcodeMode(), TranscodeMode::never);
        QSettings raw(m_file, QSettings::NativeFormat);
        QCOMPARE(raw.allKeys(), QStringList());
    }
};

LIRRA_TEST_CLASS(StoredSettingsTest)
#include "tst_stored_settings.moc"
