#include "StoredSettings.h"

#include <QCoreApplication>
#include <QHash>

#include <functional>

namespace lirra {

namespace {

// Carries each change to every StoredSettings of the process, whichever one made it.
class SettingsChangeHub : public QObject
{
    Q_OBJECT
public:
    static SettingsChangeHub &instance()
    {
        static SettingsChangeHub *hub = new SettingsChangeHub(QCoreApplication::instance());
        return *hub;
    }
    using QObject::QObject;

Q_SIGNALS:
    void changed(const QString &file, const QString &key);
};

// An enumeration with text raw values; unknown text reads as the default.
template <typename E>
E readEnum(const LocalStorage &storage, const QString &key, E fallback)
{
    if (const auto text = storage.settingText(key))
        return fromRawValue<E>(*text).value_or(fallback);
    return fallback;
}

} // namespace

StoredSettings::StoredSettings(const QString &settingsFile, QObject *parent)
    : QObject(parent),
      m_storage(settingsFile.isEmpty() ? std::make_unique<LocalStorage>() : std::make_unique<LocalStorage>(settingsFile)),
      m_fileName(m_storage->fileName())
{
    connect(&SettingsChangeHub::instance(), &SettingsChangeHub::changed, this, &StoredSettings::announce);
}

StoredSettings::~StoredSettings() = default;

QString StoredSettings::fileName() const
{
    return m_fileName;
}

bool StoredSettings::readBool(const QString &key, bool fallback) const
{
    return m_storage->settingBool(key).value_or(fallback);
}

void StoredSettings::storeBool(const QString &key, bool value)
{
    m_storage->setSettingBool(key, value);
    Q_EMIT SettingsChangeHub::instance().changed(m_fileName, key);
}

void StoredSettings::storeText(const QString &key, const QString &value)
{
    m_storage->setSettingText(key, value);
    Q_EMIT SettingsChangeHub::instance().changed(m_fileName, key);
}

void StoredSettings::storeInteger(const QString &key, qint64 value)
{
    m_storage->setSettingInteger(key, value);
    Q_EMIT SettingsChangeHub::instance().changed(m_fileName, key);
}

void StoredSettings::announce(const QString &file, const QString &key)
{
    if (file != m_fileName)
        return;
    static const QHash<QString, void (StoredSettings::*)()> signalOf{
        {compactMiddleTabsKey, &StoredSettings::compactMiddleTabsChanged},
        {lyricsAutoScrollKey, &StoredSettings::lyricsAutoScrollChanged},
        {lyricsTranslationLanguageKey, &StoredSettings::lyricsTranslationLanguageChanged},
        {lyricsSourceServerKey, &StoredSettings::lyricsSourceServerChanged},
        {lyricsSourceLrcLibKey, &StoredSettings::lyricsSourceLrcLibChanged},
        {lyricsSyncKey, &StoredSettings::lyricsSyncChanged},
        {transcodeModeKey, &StoredSettings::transcodeModeChanged},
        {transcodeWifiBitRateKey, &StoredSettings::transcodeWifiBitRateChanged},
        {transcodeCellularBitRateKey, &StoredSettings::transcodeCellularBitRateChanged},
        {volumeNormalizationKey, &StoredSettings::volumeNormalizationChanged},
        {volumeNormalizationModeKey, &StoredSettings::volumeNormalizationModeChanged},
        {volumeNormalizationBoostKey, &StoredSettings::volumeNormalizationBoostChanged},
        {offlineDownloadQualityKey, &StoredSettings::offlineDownloadQualityChanged},
        {autoDownloadFavoritedTrackKey, &StoredSettings::autoDownloadFavoritedTrackChanged},
        {autoDownloadFavoritedAlbumKey, &StoredSettings::autoDownloadFavoritedAlbumChanged},
        {enableNotificationKey, &StoredSettings::enableNotificationChanged},
        {downloadsDisplayModeKey, &StoredSettings::downloadsDisplayModeChanged},
        {statsForNerdsKey, &StoredSettings::statsForNerdsChanged},
    };
    if (const auto it = signalOf.constFind(key); it != signalOf.constEnd())
        (this->*(*it))();
}

// ---- typed accessors ----------------------------------------------------------------------------

CompactMiddleTabsSelection StoredSettings::compactMiddleTabs() const
{
    // Any text is a selection (unknown pieces are dropped); only another type gives the default.
    if (const auto raw = m_storage->settingText(compactMiddleTabsKey))
        return CompactMiddleTabsSelection::fromRawValue(*raw);
    return CompactMiddleTabsSelection{{CompactMiddleTab::library}};
}

void StoredSettings::setCompactMiddleTabs(const CompactMiddleTabsSelection &value)
{
    storeText(compactMiddleTabsKey, value.rawValue());
}

bool StoredSettings::lyricsAutoScroll() const { return readBool(lyricsAutoScrollKey, true); }
void StoredSettings::setLyricsAutoScroll(bool value) { storeBool(lyricsAutoScrollKey, value); }

NullableLanguage StoredSettings::lyricsTranslationLanguage() const
{
    return readEnum(*m_storage, lyricsTranslationLanguageKey, NullableLanguage::none);
}
void StoredSettings::setLyricsTranslationLanguage(NullableLanguage value) { storeText(lyricsTranslationLanguageKey, rawValue(value)); }

bool StoredSettings::lyricsSourceServer() const { return readBool(lyricsSourceServerKey, true); }
void StoredSettings::setLyricsSourceServer(bool value) { storeBool(lyricsSourceServerKey, value); }
bool StoredSettings::lyricsSourceLrcLib() const { return readBool(lyricsSourceLrcLibKey, true); }
void StoredSettings::setLyricsSourceLrcLib(bool value) { storeBool(lyricsSourceLrcLibKey, value); }
bool StoredSettings::lyricsSync() const { return readBool(lyricsSyncKey, true); }
void StoredSettings::setLyricsSync(bool value) { storeBool(lyricsSyncKey, value); }

TranscodeMode StoredSettings::transcodeMode() const
{
    return readEnum(*m_storage, transcodeModeKey, TranscodeMode::never);
}
void StoredSettings::setTranscodeMode(TranscodeMode value) { storeText(transcodeModeKey, rawValue(value)); }

TranscodeBitRate StoredSettings::transcodeWifiBitRate() const
{
    return readEnum(*m_storage, transcodeWifiBitRateKey, TranscodeBitRate::n320kbps);
}
void StoredSettings::setTranscodeWifiBitRate(TranscodeBitRate value) { storeText(transcodeWifiBitRateKey, rawValue(value)); }

TranscodeBitRate StoredSettings::transcodeCellularBitRate() const
{
    return readEnum(*m_storage, transcodeCellularBitRateKey, TranscodeBitRate::n192kbps);
}
void StoredSettings::setTranscodeCellularBitRate(TranscodeBitRate value) { storeText(transcodeCellularBitRateKey, rawValue(value)); }

bool StoredSettings::volumeNormalization() const { return readBool(volumeNormalizationKey, true); }
void StoredSettings::setVolumeNormalization(bool value) { storeBool(volumeNormalizationKey, value); }

VolumeNormalizationMode StoredSettings::volumeNormalizationMode() const
{
    return readEnum(*m_storage, volumeNormalizationModeKey, VolumeNormalizationMode::albumAware);
}
void StoredSettings::setVolumeNormalizationMode(VolumeNormalizationMode value) { storeText(volumeNormalizationModeKey, rawValue(value)); }

VolumeNormalizationBoost StoredSettings::volumeNormalizationBoost() const
{
    if (const auto raw = m_storage->settingInteger(volumeNormalizationBoostKey))
        return volumeNormalizationBoostFromRawValue(*raw).value_or(VolumeNormalizationBoost::db6);
    return VolumeNormalizationBoost::db6;
}
void StoredSettings::setVolumeNormalizationBoost(VolumeNormalizationBoost value) { storeInteger(volumeNormalizationBoostKey, rawValue(value)); }

DownloadQuality StoredSettings::offlineDownloadQuality() const
{
    if (const auto raw = m_storage->settingText(offlineDownloadQualityKey))
        return DownloadQuality::fromRawValue(*raw).value_or(DownloadQuality::original());
    return DownloadQuality::original();
}
void StoredSettings::setOfflineDownloadQuality(const DownloadQuality &value)
{
    storeText(offlineDownloadQualityKey, value.rawValue());
}

bool StoredSettings::autoDownloadFavoritedTrack() const { return readBool(autoDownloadFavoritedTrackKey, false); }
void StoredSettings::setAutoDownloadFavoritedTrack(bool value) { storeBool(autoDownloadFavoritedTrackKey, value); }
bool StoredSettings::autoDownloadFavoritedAlbum() const { return readBool(autoDownloadFavoritedAlbumKey, false); }
void StoredSettings::setAutoDownloadFavoritedAlbum(bool value) { storeBool(autoDownloadFavoritedAlbumKey, value); }
bool StoredSettings::enableNotification() const { return readBool(enableNotificationKey, false); }
void StoredSettings::setEnableNotification(bool value) { storeBool(enableNotificationKey, value); }

DownloadedDisplayMode StoredSettings::downloadsDisplayMode() const
{
    return readEnum(*m_storage, downloadsDisplayModeKey, DownloadedDisplayMode::albums);
}
void StoredSettings::setDownloadsDisplayMode(DownloadedDisplayMode value) { storeText(downloadsDisplayModeKey, rawValue(value)); }
bool StoredSettings::statsForNerds() const { return readBool(statsForNerdsKey, true); }
void StoredSettings::setStatsForNerds(bool value) { storeBool(statsForNerdsKey, value); }

// ---- QML forms ------------------------------------------------------------------------------------

QStringList StoredSettings::compactMiddleTabsNames() const
{
    QStringList names;
    for (CompactMiddleTab tab : compactMiddleTabs().tabs)
        names.append(rawValue(tab));
    return names;
}

void StoredSettings::setCompactMiddleTabsNames(const QStringList &names)
{
    setCompactMiddleTabs(CompactMiddleTabsSelection::fromRawValue(names.join(QLatin1Char(','))));
}

QString StoredSettings::lyricsTranslationLanguageName() const { return rawValue(lyricsTranslationLanguage()); }
void StoredSettings::setLyricsTranslationLanguageName(const QString &name)
{
    if (const auto v = fromRawValue<NullableLanguage>(name))
        setLyricsTranslationLanguage(*v);
}

QString StoredSettings::transcodeModeName() const { return rawValue(transcodeMode()); }
void StoredSettings::setTranscodeModeName(const QString &name)
{
    if (const auto v = fromRawValue<TranscodeMode>(name))
        setTranscodeMode(*v);
}

QString StoredSettings::transcodeWifiBitRateName() const { return rawValue(transcodeWifiBitRate()); }
void StoredSettings::setTranscodeWifiBitRateName(const QString &name)
{
    if (const auto v = fromRawValue<TranscodeBitRate>(name))
        setTranscodeWifiBitRate(*v);
}

QString StoredSettings::transcodeCellularBitRateName() const { return rawValue(transcodeCellularBitRate()); }
void StoredSettings::setTranscodeCellularBitRateName(const QString &name)
{
    if (const auto v = fromRawValue<TranscodeBitRate>(name))
        setTranscodeCellularBitRate(*v);
}

QString StoredSettings::volumeNormalizationModeName() const { return rawValue(volumeNormalizationMode()); }
void StoredSettings::setVolumeNormalizationModeName(const QString &name)
{
    if (const auto v = fromRawValue<VolumeNormalizationMode>(name))
        setVolumeNormalizationMode(*v);
}

int StoredSettings::volumeNormalizationBoostValue() const { return int(volumeNormalizationBoost()); }
void StoredSettings::setVolumeNormalizationBoostValue(int value)
{
    if (const auto v = volumeNormalizationBoostFromRawValue(value))
        setVolumeNormalizationBoost(*v);
}

QString StoredSettings::offlineDownloadQualityName() const { return offlineDownloadQuality().rawValue(); }
void StoredSettings::setOfflineDownloadQualityName(const QString &name)
{
    if (const auto v = DownloadQuality::fromRawValue(name))
        setOfflineDownloadQuality(*v);
}

QString StoredSettings::downloadsDisplayModeName() const { return rawValue(downloadsDisplayMode()); }
void StoredSettings::setDownloadsDisplayModeName(const QString &name)
{
    if (const auto v = fromRawValue<DownloadedDisplayMode>(name))
        setDownloadsDisplayMode(*v);
}

} // namespace lirra

#include "StoredSettings.moc"
