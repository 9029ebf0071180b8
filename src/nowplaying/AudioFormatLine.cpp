#include "AudioFormatLine.h"

#include "playback/PlaybackEngine.h"

#include <cmath>

namespace lirra {

QString sampleRateText(qint64 hertz)
{
    const double k = double(hertz) / 1000.0;
    if (k == std::floor(k))
        return QString::asprintf("%.0f kHz", k);
    return QString::asprintf("%.1f kHz", k);
}

std::optional<QString> audioStreamFacts(const MediaStream &stream)
{
    QStringList parts;
    if (stream.Codec)
        parts.append(stream.Codec->toUpper());
    if (stream.SampleRate)
        parts.append(sampleRateText(*stream.SampleRate));
    if (stream.Channels) {
        const qint64 n = *stream.Channels;
        parts.append(n == 2 ? QStringLiteral("Stereo") : n == 1 ? QStringLiteral("Mono") : QString::number(n) + QStringLiteral("ch"));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00b7 "));
}

std::optional<QString> audioFormatLine(const PlaybackEngine &engine)
{
    const Playlist *queue = engine.playlist();
    const Playlist::Entry *entry = queue ? queue->current() : nullptr;
    if (!entry)
        return std::nullopt;
    if (!engine.isCurrentTrackLocal()) {
        const bool cellular = engine.networkMonitor() && engine.networkMonitor()->isCellular();
        bool transcoded = false;
        switch (engine.settings().transcodeMode()) {
        case TranscodeMode::always:
            transcoded = true;
            break;
        case TranscodeMode::cellularOnly:
            transcoded = cellular;
            break;
        case TranscodeMode::never:
            break;
        }
        if (transcoded) {
            const TranscodeBitRate rate = cellular ? engine.settings().transcodeCellularBitRate()
                                                   : engine.settings().transcodeWifiBitRate();
            return QStringLiteral("AAC \u00b7 44.1 kHz \u00b7 Stereo \u00b7 %1 kbps").arg(320 - 64 * int(rate));
        }
    }
    const auto stream = entry->metadata().audioStream();
    if (!stream)
        return std::nullopt;
    return audioStreamFacts(*stream);
}

} // namespace lirra
