#include "common/TestMain.h"
#include "session/AppContext.h"
#include "session/StoredSettings.h"

#include "playback/PlaybackSettings.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lirra;

namespace {

// Every setting as the table of stored settings gives it, its key written out: its default and a
// non-default value (each as its raw text: "true", "never", "6"), and the line the settings file
// holds once that value is written.
struct SettingCase {
    const char *name; // the property and its change signal
    QString key;
    std::function<QString(StoredSettings &)> read;
    std::function<void(StoredSettings &)> writeOther;
    QString defaultValue;
    QString otherValue;
    QByteArray fileLine;
};

QString flag(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

QList<SettingCase> settingCases()
{
    using S = StoredSettings;
    return {
        {"compactMiddleTabs", "compactMiddleTabs", [](S &s) { return s.compactMiddleTabs().rawValue(); },
         [](S &s) { s.setCompactMiddleTabs({{CompactMiddleTab::albums, CompactMiddleTab::genres}}); }, "library",
         "albums,genres", "compactMiddleTabs=\"albums,genres\""},
        {"lyricsAutoScroll", "lyrics.autoScroll", [](S &s) { return flag(s.lyricsAutoScroll()); },
         [](S &s) { s.setLyricsAutoScroll(false); }, "true", "false", "lyrics.autoScroll=false"},
        {"lyricsTranslationLanguage", "lyrics.translation.language",
         [](S &s) { return rawValue(s.lyricsTranslationLanguage()); },
         [](S &s) { s.setLyricsTranslationLanguage(NullableLanguage::ptPT); }, "none", "pt-PT",
         "lyrics.translation.language=pt-PT"},
        {"lyricsSourceServer", "lyrics.source.server", [](S &s) { return flag(s.lyricsSourceServer()); },
         [](S &s) { s.setLyricsSourceServer(false); }, "true", "false", "lyrics.source.server=false"},
        {"lyricsSourceLrcLib", "lyrics.source.lrclib", [](S &s) { return flag(s.lyricsSourceLrcLib()); },
         [](S &s) { s.setLyricsSourceLrcLib(false); }, "true", "false", "lyrics.source.lrclib=false"},
        {"lyricsSync", "lyrics.sync", [](S &s) { return flag(s.lyricsSync()); }, [](S &s) { s.setLyricsSync(false); },
         "true", "false", "lyrics.sync=false"},
        {"transcodeMode", "transcode.mode", [](S &s) { return rawValue(s.transcodeMode()); },
         [](S &s) { s.setTranscodeMode(TranscodeMode::cellularOnly); }, "never", "cellularOnly",
         "transcode.mode=cellularOnly"},
        {"transcodeWifiBitRate", "transcode.wifi.bitrate", [](S &s) { return rawValue(s.transcodeWifiBitRate()); },
         [](S &s) { s.setTranscodeWifiBitRate(TranscodeBitRate::n64kbps); }, "n320kbps", "n64kbps",
         "transcode.wifi.bitrate=n64kbps"},
        {"transcodeCellularBitRate", "transcode.cellular.bitrate",
         [](S &s) { return rawValue(s.transcodeCellularBitRate()); },
         [](S &s) { s.setTranscodeCellularBitRate(TranscodeBitRate::n128kbps); }, "n192kbps", "n128kbps",
         "transcode.cellular.bitrate=n128kbps"},
        {"volumeNormalization", "playback.volumeNormalization", [](S &s) { return flag(s.volumeNormalization()); },
         [](S &s) { s.setVolumeNormalization(false); }, "true", "false", "playback.volumeNormalization=false"},
        {"volumeNormalizationMode", "playback.volumeNormalizationMode",
         [](S &s) { return rawValue(s.volumeNormalizationMode()); },
         [](S &s) { s.setVolumeNormalizationMode(VolumeNormalizationMode::track); }, "albumAware", "track",
         "playback.volumeNormalizationMode=track"},
        {"volumeNormalizationBoost", "playback.volumeNormalizationBoost",
         [](S &s) { return QString::number(rawValue(s.volumeNormalizationBoost())); },
         [](S &s) { s.setVolumeNormalizationBoost(VolumeNormalizationBoost::db12); }, "6", "12",
         "playback.volumeNormalizationBoost=12"},
        {"offlineDownloadQuality", "offline.download.quality", [](S &s) { return s.offlineDownloadQuality().rawValue(); },
         [](S &s) { s.setOfflineDownloadQuality(DownloadQuality::transcoded(TranscodeBitRate::n128kbps)); },
         "original", "transcoded_n128kbps", "offline.download.quality=transcoded_n128kbps"},
        {"autoDownloadFavoritedTrack", "offline.autodownload.favorited.track",
         [](S &s) { return flag(s.autoDownloadFavoritedTrack()); }, [](S &s) { s.setAutoDownloadFavoritedTrack(true); },
         "false", "true", "offline.autodownload.favorited.track=true"},
        {"autoDownloadFavoritedAlbum", "offline.autodownload.favorited.album",
         [](S &s) { return flag(s.autoDownloadFavoritedAlbum()); }, [](S &s) { s.setAutoDownloadFavoritedAlbum(true); },
         "false", "true", "offline.autodownload.favorited.album=true"},
        {"enableNotification", "enableNotification", [](S &s) { return flag(s.enableNotification()); },
         [](S &s) { s.setEnableNotification(true); }, "false", "true", "enableNotification=true"},
        {"downloadsDisplayMode", "downloads.displayMode", [](S &s) { return rawValue(s.downloadsDisplayMode()); },
         [](S &s) { s.setDownloadsDisplayMode(DownloadedDisplayMode::playlists); }, "albums", "playlists",
         "downloads.displayMode=playlists"},
        {"statsForNerds", "statsForNerds", [](S &s) { return flag(s.statsForNerds()); },
         [](S &s) { s.setStatsForNerds(false); }, "true", "false", "statsForNerds=false"},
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

QList<QByteArray> fileLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().split('\n');
}

// A settings file as another run (or an earlier build) left it.
void writeSettingsFile(const QString &file, const QByteArray &lines)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[General]\n" + lines + "\n");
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

    // Default on an empty file (nothing written by reading), then the file's own form of a
    // write under the key as the table writes it, seen by a second binding over the same file,
    // announced on both, and read again after a restart.
    void everySetting()
    {
        QFETCH(QString, name);
        const SettingCase &c = settingCase(name);
        StoredSettings a(m_file);
        StoredSettings b(m_file);
        QCOMPARE(c.read(a), c.defaultValue);
        QVERIFY(!a.localStorage().contains(c.key));

        const QByteArray signalName = QByteArray("2") + name.toLatin1() + "Changed()";
        QSignalSpy spyA(&a, signalName.constData());
        QSignalSpy spyB(&b, signalName.constData());
        c.writeOther(a);
        QVERIFY2(fileLines(m_file).contains(c.fileLine), fileLines(m_file).join('|').constData());
        QCOMPARE(c.read(b), c.otherValue);
        QCOMPARE(spyA.count(), 1);
        QCOMPARE(spyB.count(), 1);

        StoredSettings later(m_file);
        QCOMPARE(c.read(later), c.otherValue);
    }

    // What the file holds when another run wrote it: the plain forms, the JSON bytes of earlier
    // builds, and values that name nothing (which read as the default).
    void fileValuesRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected"); // empty: the default
        QTest::newRow("mode") << "transcodeMode" << QByteArray("always") << "always";
        QTest::newRow("mode, earlier build") << "transcodeMode" << QByteArray("@ByteArray(\\\"always\\\")") << "always";
        QTest::newRow("mode unknown") << "transcodeMode" << QByteArray("sometimes") << "";
        QTest::newRow("mode unknown, earlier build") << "transcodeMode" << QByteArray("@ByteArray(\\\"sometimes\\\")") << "";
        QTest::newRow("mode as number, earlier build") << "transcodeMode" << QByteArray("@ByteArray(2)") << "";
        QTest::newRow("boost") << "volumeNormalizationBoost" << QByteArray("0") << "0";
        QTest::newRow("boost, earlier build") << "volumeNormalizationBoost" << QByteArray("@ByteArray(9)") << "9";
        QTest::newRow("boost unknown number") << "volumeNormalizationBoost" << QByteArray("5") << "";
        QTest::newRow("boost fraction") << "volumeNormalizationBoost" << QByteArray("6.5") << "";
        QTest::newRow("boost word") << "volumeNormalizationBoost" << QByteArray("six") << "";
        QTest::newRow("boost as text, earlier build") << "volumeNormalizationBoost" << QByteArray("@ByteArray(\\\"6\\\")") << "";
        QTest::newRow("flag") << "lyricsSync" << QByteArray("false") << "false";
        QTest::newRow("flag, earlier build") << "enableNotification" << QByteArray("@ByteArray(true)") << "true";
        QTest::newRow("flag as word") << "lyricsAutoScroll" << QByteArray("yes") << "";
        QTest::newRow("flag as number") << "enableNotification" << QByteArray("1") << "";
        QTest::newRow("flag as text, earlier build") << "lyricsAutoScroll" << QByteArray("@ByteArray(\\\"false\\\")") << "";
        QTest::newRow("bit rate in capitals") << "transcodeWifiBitRate" << QByteArray("N64KBPS") << "";
        QTest::newRow("quality") << "offlineDownloadQuality" << QByteArray("transcoded_n64kbps") << "transcoded_n64kbps";
        QTest::newRow("quality unknown") << "offlineDownloadQuality" << QByteArray("transcoded_n100kbps") << "";
        QTest::newRow("quality object, earlier build") << "offlineDownloadQuality" << QByteArray("@ByteArray({\\\"a\\\":1})") << "";
        QTest::newRow("language") << "lyricsTranslationLanguage" << QByteArray("zh-Hant") << "zh-Hant";
        QTest::newRow("language unknown") << "lyricsTranslationLanguage" << QByteArray("pt") << "";
        QTest::newRow("tabs") << "compactMiddleTabs" << QByteArray("\"artists,songs\"") << "artists,songs";
        QTest::newRow("tabs, earlier build") << "compactMiddleTabs" << QByteArray("@ByteArray(\\\"songs\\\")") << "songs";
        QTest::newRow("tabs as list, earlier build") << "compactMiddleTabs" << QByteArray("@ByteArray([\\\"albums\\\"])") << "";
        QTest::newRow("not json, earlier build") << "lyricsSync" << QByteArray("@ByteArray({{{)") << "";
        QTest::newRow("empty bytes, earlier build") << "transcodeMode" << QByteArray("@ByteArray()") << "";
    }
    void fileValuesRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        const SettingCase &c = settingCase(name);
        writeSettingsFile(m_file, c.key.toLatin1() + '=' + stored);
        StoredSettings s(m_file);
        QCOMPARE(c.read(s), expected.isEmpty() ? c.defaultValue : expected);
        // The engine reads its settings the same way.
        PlaybackSettings engine(m_file);
        if (name == QLatin1String("transcodeMode"))
            QCOMPARE(rawValue(engine.transcodeMode()), c.read(s));
        if (name == QLatin1String("volumeNormalizationBoost"))
            QCOMPARE(QString::number(rawValue(engine.volumeNormalizationBoost())), c.read(s));
        if (name == QLatin1String("transcodeWifiBitRate"))
            QCOMPARE(rawValue(engine.transcodeWifiBitRate()), c.read(s));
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
        s.localStorage().setSettingText(QStringLiteral("compactMiddleTabs"), stored);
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
        QVERIFY(!s.localStorage().contains(QStringLiteral("playback.volumeNormalizationBoost")));
        s.setVolumeNormalizationBoostValue(9);
        QCOMPARE(s.volumeNormalizationBoost(), VolumeNormalizationBoost::db9);
        s.setOfflineDownloadQualityName(QStringLiteral("transcoded_n256kbps"));
        QCOMPARE(s.offlineDownloadQuality(), DownloadQuality::transcoded(TranscodeBitRate::n256kbps));
        s.setCompactMiddleTabsNames({QStringLiteral("artists"), QStringLiteral("nope")});
        QCOMPARE(s.localStorage().settingText(QStringLiteral("compactMiddleTabs")), QStringLiteral("artists"));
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
        // A float in its shortest form, and read back as the same float.
        storage.setVolume(0.3f);
        QCOMPARE(storage.data(QStringLiteral("playback.volume")).value_or(QByteArray()), QByteArray("0.3"));
        QCOMPARE(storage.volume(), 0.3f);
        storage.setVolume(0.7f);
        QCOMPARE(storage.data(QStringLiteral("playback.volume")).value_or(QByteArray()), QByteArray("0.7"));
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
