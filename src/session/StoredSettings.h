#pragma once

// The user's choices kept in the settings file in its own forms (through LocalStorage): a
// Boolean as a Boolean, a text enumeration as its raw text, the boost as an integer; the JSON
// form of earlier builds is still read. A read gives the stored value, or the default when the
// key is missing, holds another type or an unknown value; a write stores at once. Any number of StoredSettings over the same file see
// the same values and each announces every change made through any of them, so the settings
// window, the application context and the user context stay in step through the key alone.
// Nothing is written until a setting is changed.

#include "NullableLanguage.h"

#include "api/LocalStorage.h"
#include "model/SettingsValues.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace lirra {

class StoredSettings : public QObject
{
    Q_OBJECT
    // Enumerations travel to QML as their stored texts (the boost as its number).
    Q_PROPERTY(QStringList compactMiddleTabs READ compactMiddleTabsNames WRITE setCompactMiddleTabsNames NOTIFY compactMiddleTabsChanged)
    Q_PROPERTY(bool lyricsAutoScroll READ lyricsAutoScroll WRITE setLyricsAutoScroll NOTIFY lyricsAutoScrollChanged)
    Q_PROPERTY(QString lyricsTranslationLanguage READ lyricsTranslationLanguageName WRITE setLyricsTranslationLanguageName NOTIFY lyricsTranslationLanguageChanged)
    Q_PROPERTY(bool lyricsSourceServer READ lyricsSourceServer WRITE setLyricsSourceServer NOTIFY lyricsSourceServerChanged)
    Q_PROPERTY(bool lyricsSourceLrcLib READ lyricsSourceLrcLib WRITE setLyricsSourceLrcLib NOTIFY lyricsSourceLrcLibChanged)
    Q_PROPERTY(bool lyricsSync READ lyricsSync WRITE setLyricsSync NOTIFY lyricsSyncChanged)
    Q_PROPERTY(QString transcodeMode READ transcodeModeName WRITE setTranscodeModeName NOTIFY transcodeModeChanged)
    Q_PROPERTY(QString transcodeWifiBitRate READ transcodeWifiBitRateName WRITE setTranscodeWifiBitRateName NOTIFY transcodeWifiBitRateChanged)
    Q_PROPERTY(QString transcodeCellularBitRate READ transcodeCellularBitRateName WRITE setTranscodeCellularBitRateName NOTIFY transcodeCellularBitRateChanged)
    Q_PROPERTY(bool volumeNormalization READ volumeNormalization WRITE setVolumeNormalization NOTIFY volumeNormalizationChanged)
    Q_PROPERTY(QString volumeNormalizationMode READ volumeNormalizationModeName WRITE setVolumeNormalizationModeName NOTIFY volumeNormalizationModeChanged)
    Q_PROPERTY(int volumeNormalizationBoost READ volumeNormalizationBoostValue WRITE setVolumeNormalizationBoostValue NOTIFY volumeNormalizationBoostChanged)
    Q_PROPERTY(QString offlineDownloadQuality READ offlineDownloadQualityName WRITE setOfflineDownloadQualityName NOTIFY offlineDownloadQualityChanged)
    Q_PROPERTY(bool autoDownloadFavoritedTrack READ autoDownloadFavoritedTrack WRITE setAutoDownloadFavoritedTrack NOTIFY autoDownloadFavoritedTrackChanged)
    Q_PROPERTY(bool autoDownloadFavoritedAlbum READ autoDownloadFavoritedAlbum WRITE setAutoDownloadFavoritedAlbum NOTIFY autoDownloadFavoritedAlbumChanged)
    Q_PROPERTY(bool enableNotification READ enableNotification WRITE setEnableNotification NOTIFY enableNotificationChanged)
    Q_PROPERTY(QString downloadsDisplayMode READ downloadsDisplayModeName WRITE setDownloadsDisplayModeName NOTIFY downloadsDisplayModeChanged)
    Q_PROPERTY(bool statsForNerds READ statsForNerds WRITE setStatsForNerds NOTIFY statsForNerdsChanged)

public:
    static inline const QString compactMiddleTabsKey = QStringLiteral("compactMiddleTabs");
    static inline const QString lyricsAutoScrollKey = QStringLiteral("lyrics.autoScroll");
    static inline const QString lyricsTranslationLanguageKey = QStringLiteral("lyrics.translation.language");
    static inline const QString lyricsSourceServerKey = QStringLiteral("lyrics.source.server");
    static inline const QString lyricsSourceLrcLibKey = QStringLiteral("lyrics.source.lrclib");
    static inline const QString lyricsSyncKey = QStringLiteral("lyrics.sync");
    static inline const QString transcodeModeKey = QStringLiteral("transcode.mode");
    static inline const QString transcodeWifiBitRateKey = QStringLiteral("transcode.wifi.bitrate");
    static inline const QString transcodeCellularBitRateKey = QStringLiteral("transcode.cellular.bitrate");
    static inline const QString volumeNormalizationKey = QStringLiteral("playback.volumeNormalization");
    static inline const QString volumeNormalizationModeKey = QStringLiteral("playback.volumeNormalizationMode");
    static inline const QString volumeNormalizationBoostKey = QStringLiteral("playback.volumeNormalizationBoost");
    static inline const QString offlineDownloadQualityKey = QStringLiteral("offline.download.quality");
    static inline const QString autoDownloadFavoritedTrackKey = QStringLiteral("offline.autodownload.favorited.track");
    static inline const QString autoDownloadFavoritedAlbumKey = QStringLiteral("offline.autodownload.favorited.album");
    static inline const QString enableNotificationKey = QStringLiteral("enableNotification");
    static inline const QString downloadsDisplayModeKey = QStringLiteral("downloads.displayMode");
    static inline const QString statsForNerdsKey = QStringLiteral("statsForNerds");
    // Obsolete; removed at every start.
    static inline const QString obsoleteGaplessKey = QStringLiteral("playback.gapless");

    // Empty: the application's standard settings; else a settings file in native format.
    explicit StoredSettings(const QString &settingsFile = {}, QObject *parent = nullptr);
    ~StoredSettings() override;

    // The file the values live in (identifies the bindings that share them).
    QString fileName() const;

    CompactMiddleTabsSelection compactMiddleTabs() const;      // [library]
    void setCompactMiddleTabs(const CompactMiddleTabsSelection &value);
    bool lyricsAutoScroll() const;                             // true
    void setLyricsAutoScroll(bool value);
    NullableLanguage lyricsTranslationLanguage() const;        // none
    void setLyricsTranslationLanguage(NullableLanguage value);
    bool lyricsSourceServer() const;                           // true
    void setLyricsSourceServer(bool value);
    bool lyricsSourceLrcLib() const;                           // true
    void setLyricsSourceLrcLib(bool value);
    bool lyricsSync() const;                                   // true
    void setLyricsSync(bool value);
    TranscodeMode transcodeMode() const;                       // never
    void setTranscodeMode(TranscodeMode value);
    TranscodeBitRate transcodeWifiBitRate() const;             // n320kbps
    void setTranscodeWifiBitRate(TranscodeBitRate value);
    TranscodeBitRate transcodeCellularBitRate() const;         // n192kbps
    void setTranscodeCellularBitRate(TranscodeBitRate value);
    bool volumeNormalization() const;                          // true
    void setVolumeNormalization(bool value);
    VolumeNormalizationMode volumeNormalizationMode() const;   // albumAware
    void setVolumeNormalizationMode(VolumeNormalizationMode value);
    VolumeNormalizationBoost volumeNormalizationBoost() const; // db6
    void setVolumeNormalizationBoost(VolumeNormalizationBoost value);
    DownloadQuality offlineDownloadQuality() const;            // original
    void setOfflineDownloadQuality(const DownloadQuality &value);
    bool autoDownloadFavoritedTrack() const;                   // false
    void setAutoDownloadFavoritedTrack(bool value);
    bool autoDownloadFavoritedAlbum() const;                   // false
    void setAutoDownloadFavoritedAlbum(bool value);
    bool enableNotification() const;                           // false
    void setEnableNotification(bool value);
    DownloadedDisplayMode downloadsDisplayMode() const;        // albums
    void setDownloadsDisplayMode(DownloadedDisplayMode value);
    bool statsForNerds() const;                                // true
    void setStatsForNerds(bool value);

    // QML forms. A text that names no value is ignored (nothing stored).
    QStringList compactMiddleTabsNames() const;
    void setCompactMiddleTabsNames(const QStringList &names);
    QString lyricsTranslationLanguageName() const;
    void setLyricsTranslationLanguageName(const QString &name);
    QString transcodeModeName() const;
    void setTranscodeModeName(const QString &name);
    QString transcodeWifiBitRateName() const;
    void setTranscodeWifiBitRateName(const QString &name);
    QString transcodeCellularBitRateName() const;
    void setTranscodeCellularBitRateName(const QString &name);
    QString volumeNormalizationModeName() const;
    void setVolumeNormalizationModeName(const QString &name);
    int volumeNormalizationBoostValue() const;
    void setVolumeNormalizationBoostValue(int value);
    QString offlineDownloadQualityName() const;
    void setOfflineDownloadQualityName(const QString &name);
    QString downloadsDisplayModeName() const;
    void setDownloadsDisplayModeName(const QString &name);

    LocalStorage &localStorage() { return *m_storage; }

Q_SIGNALS:
    void compactMiddleTabsChanged();
    void lyricsAutoScrollChanged();
    void lyricsTranslationLanguageChanged();
    void lyricsSourceServerChanged();
    void lyricsSourceLrcLibChanged();
    void lyricsSyncChanged();
    void transcodeModeChanged();
    void transcodeWifiBitRateChanged();
    void transcodeCellularBitRateChanged();
    void volumeNormalizationChanged();
    void volumeNormalizationModeChanged();
    void volumeNormalizationBoostChanged();
    void offlineDownloadQualityChanged();
    void autoDownloadFavoritedTrackChanged();
    void autoDownloadFavoritedAlbumChanged();
    void enableNotificationChanged();
    void downloadsDisplayModeChanged();
    void statsForNerdsChanged();

private:
    bool readBool(const QString &key, bool fallback) const;
    void storeBool(const QString &key, bool value);
    void storeText(const QString &key, const QString &value);
    void storeInteger(const QString &key, qint64 value);
    void announce(const QString &file, const QString &key);

    std::unique_ptr<LocalStorage> m_storage;
    QString m_fileName;
};

} // namespace lirra
