#pragma once

// The stream and loudness settings the engine reads, each read afresh at every use so a change
// in the settings window applies to the next item. Stored forms (those of StoredSettings, which
// the settings window writes): Booleans as Booleans, text enumerations by their raw text, the
// boost as an integer, the JSON form of earlier builds still read; a missing or unknown value
// reads as its default.

#include "model/SettingsValues.h"

#include <QString>

#include <memory>

#include <QVariant>

namespace lirra {

class LocalStorage;

class PlaybackSettings
{
public:
    static inline const QString volumeNormalizationKey = QStringLiteral("playback.volumeNormalization");
    static inline const QString volumeNormalizationModeKey = QStringLiteral("playback.volumeNormalizationMode");
    static inline const QString volumeNormalizationBoostKey = QStringLiteral("playback.volumeNormalizationBoost");
    static inline const QString transcodeModeKey = QStringLiteral("transcode.mode");
    static inline const QString transcodeWifiBitRateKey = QStringLiteral("transcode.wifi.bitrate");
    static inline const QString transcodeCellularBitRateKey = QStringLiteral("transcode.cellular.bitrate");

    // Empty: the application's standard settings; else a settings file in native format.
    explicit PlaybackSettings(const QString &settingsFile = {});
    ~PlaybackSettings();

    bool volumeNormalization() const;                        // true
    VolumeNormalizationMode volumeNormalizationMode() const; // albumAware
    VolumeNormalizationBoost volumeNormalizationBoost() const; // db6
    TranscodeMode transcodeMode() const;                     // never
    TranscodeBitRate transcodeWifiBitRate() const;           // n320kbps
    TranscodeBitRate transcodeCellularBitRate() const;       // n192kbps

    // For tests: a Boolean, an integer or a text, stored in its plain form.
    void setValue(const QString &key, const QVariant &value);

private:
    std::unique_ptr<LocalStorage> m_storage;
};

} // namespace lirra
