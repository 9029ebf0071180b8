#include "PlaybackSettings.h"

#include "api/Json.h"

#include <QSettings>

namespace lirra {

PlaybackSettings::PlaybackSettings(const QString &settingsFile)
    : m_settings(settingsFile.isEmpty() ? std::make_unique<QSettings>()
                                        : std::make_unique<QSettings>(settingsFile, QSettings::NativeFormat))
{
}

PlaybackSettings::~PlaybackSettings() = default;

void PlaybackSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

namespace {

// The settings window stores each value as its JSON text through LocalStorage ("\"never\"",
// "true", "6"); a plain value is read as it stands.
QString storedText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QByteArray) {
        try {
            return json::decode<QString>(v.toByteArray());
        } catch (const json::JsonError &) {
        }
    }
    return v.toString();
}

template <typename E>
E readEnum(const QSettings &s, const QString &key, E fallback)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return fallback;
    return fromRawValue<E>(storedText(v)).value_or(fallback);
}

} // namespace

bool PlaybackSettings::volumeNormalization() const
{
    const QVariant v = m_settings->value(volumeNormalizationKey);
    if (!v.isValid())
        return true;
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return true;
}

VolumeNormalizationMode PlaybackSettings::volumeNormalizationMode() const
{
    return readEnum(*m_settings, volumeNormalizationModeKey, VolumeNormalizationMode::albumAware);
}

VolumeNormalizationBoost PlaybackSettings::volumeNormalizationBoost() const
{
    const QVariant v = m_settings->value(volumeNormalizationBoostKey);
    bool ok = false;
    const qint64 raw = v.toString().toLongLong(&ok);
    if (!ok)
        return VolumeNormalizationBoost::db6;
    return volumeNormalizationBoostFromRawValue(raw).value_or(VolumeNormalizationBoost::db6);
}

TranscodeMode PlaybackSettings::transcodeMode() const
{
    return readEnum(*m_settings, transcodeModeKey, TranscodeMode::never);
}

TranscodeBitRate PlaybackSettings::transcodeWifiBitRate() const
{
    return readEnum(*m_settings, transcodeWifiBitRateKey, TranscodeBitRate::n320kbps);
}

TranscodeBitRate PlaybackSettings::transcodeCellularBitRate() const
{
    return readEnum(*m_settings, transcodeCellularBitRateKey, TranscodeBitRate::n192kbps);
}

} // namespace lirra
