#include "PlaybackSettings.h"

#include "api/LocalStorage.h"

namespace lirra {

PlaybackSettings::PlaybackSettings(const QString &settingsFile)
    : m_storage(settingsFile.isEmpty() ? std::make_unique<LocalStorage>() : std::make_unique<LocalStorage>(settingsFile))
{
}

PlaybackSettings::~PlaybackSettings() = default;

void PlaybackSettings::setValue(const QString &key, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        m_storage->setSettingBool(key, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        m_storage->setSettingInteger(key, value.toLongLong());
        break;
    default:
        m_storage->setSettingText(key, value.toString());
        break;
    }
}

namespace {

template <typename E>
E readEnum(const LocalStorage &storage, const QString &key, E fallback)
{
    if (const auto text = storage.settingText(key))
        return fromRawValue<E>(*text).value_or(fallback);
    return fallback;
}

} // namespace

bool PlaybackSettings::volumeNormalization() const
{
    return m_storage->settingBool(volumeNormalizationKey).value_or(true);
}

VolumeNormalizationMode PlaybackSettings::volumeNormalizationMode() const
{
    return readEnum(*m_storage, volumeNormalizationModeKey, VolumeNormalizationMode::albumAware);
}

VolumeNormalizationBoost PlaybackSettings::volumeNormalizationBoost() const
{
    if (const auto raw = m_storage->settingInteger(volumeNormalizationBoostKey))
        return volumeNormalizationBoostFromRawValue(*raw).value_or(VolumeNormalizationBoost::db6);
    return VolumeNormalizationBoost::db6;
}

TranscodeMode PlaybackSettings::transcodeMode() const
{
    return readEnum(*m_storage, transcodeModeKey, TranscodeMode::never);
}

TranscodeBitRate PlaybackSettings::transcodeWifiBitRate() const
{
    return readEnum(*m_storage, transcodeWifiBitRateKey, TranscodeBitRate::n320kbps);
}

TranscodeBitRate PlaybackSettings::transcodeCellularBitRate() const
{
    return readEnum(*m_storage, transcodeCellularBitRateKey, TranscodeBitRate::n192kbps);
}

} // namespace lirra
