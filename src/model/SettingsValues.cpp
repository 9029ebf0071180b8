#include "SettingsValues.h"

#include "ModelText.h"

namespace lirra {

QString displayName(CompactMiddleTab value)
{
    switch (value) {
    case CompactMiddleTab::library: return ModelText::tr("Library");
    case CompactMiddleTab::albums: return ModelText::tr("Albums");
    case CompactMiddleTab::artists: return ModelText::tr("Artists");
    case CompactMiddleTab::songs: return ModelText::tr("Songs");
    case CompactMiddleTab::playlists: return ModelText::tr("Playlists");
    case CompactMiddleTab::collections: return ModelText::tr("Collections");
    case CompactMiddleTab::genres: return ModelText::tr("Genres");
    }
    return {};
}

QString id(CompactMiddleTab value)
{
    return rawValue(value);
}

QString CompactMiddleTabsSelection::rawValue() const
{
    QStringList parts;
    for (CompactMiddleTab tab : tabs)
        parts.append(lirra::rawValue(tab));
    return parts.join(QLatin1Char(','));
}

CompactMiddleTabsSelection CompactMiddleTabsSelection::fromRawValue(const QString &raw)
{
    CompactMiddleTabsSelection selection;
    for (const QString &piece : raw.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto tab = lirra::fromRawValue<CompactMiddleTab>(piece))
            selection.tabs.append(*tab);
    }
    return selection;
}

QString displayName(VolumeNormalizationMode value)
{
    switch (value) {
    case VolumeNormalizationMode::albumAware: return ModelText::tr("Album-aware");
    case VolumeNormalizationMode::track: return ModelText::tr("Track");
    }
    return {};
}

QString id(VolumeNormalizationMode value)
{
    return rawValue(value);
}

QString displayName(VolumeNormalizationBoost value)
{
    if (value == VolumeNormalizationBoost::off)
        return ModelText::tr("Off");
    return ModelText::tr("+%1 dB").arg(rawValue(value));
}

std::optional<VolumeNormalizationBoost> volumeNormalizationBoostFromRawValue(qint64 raw)
{
    for (VolumeNormalizationBoost b : json::EnumNumbers<VolumeNormalizationBoost>::values) {
        if (qint64(b) == raw)
            return b;
    }
    return std::nullopt;
}

QList<VolumeNormalizationBoost> allVolumeNormalizationBoosts()
{
    const auto &v = json::EnumNumbers<VolumeNormalizationBoost>::values;
    return QList<VolumeNormalizationBoost>(v.begin(), v.end());
}

QString displayName(TranscodeMode value)
{
    switch (value) {
    case TranscodeMode::always: return ModelText::tr("Always");
    case TranscodeMode::cellularOnly: return ModelText::tr("Cellular Only");
    case TranscodeMode::never: return ModelText::tr("Never");
    }
    return {};
}

QString id(TranscodeMode value)
{
    return rawValue(value);
}

qint64 bitRate(TranscodeBitRate value)
{
    return 320000 - 64000 * qint64(value);
}

QString id(TranscodeBitRate value)
{
    return QString::number(bitRate(value));
}

namespace {
const QString transcodedPrefix = QStringLiteral("transcoded_");
}

std::optional<DownloadQuality> DownloadQuality::fromRawValue(const QString &raw)
{
    if (raw == QLatin1String("original"))
        return original();
    if (raw.startsWith(transcodedPrefix)) {
        if (const auto rate = lirra::fromRawValue<TranscodeBitRate>(raw.mid(transcodedPrefix.size())))
            return transcoded(*rate);
    }
    return std::nullopt;
}

QList<DownloadQuality> DownloadQuality::allOptions()
{
    QList<DownloadQuality> out{original()};
    for (TranscodeBitRate rate : allCases<TranscodeBitRate>())
        out.append(transcoded(rate));
    return out;
}

QString DownloadQuality::rawValue() const
{
    if (!m_rate)
        return QStringLiteral("original");
    return transcodedPrefix + lirra::rawValue(*m_rate);
}

QString id(AccentColor value)
{
    return rawValue(value);
}

} // namespace lirra
