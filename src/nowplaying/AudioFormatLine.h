#pragma once

// The audio-format line of the players ("FLAC · 44.1 kHz · Stereo"): for a stream the engine
// transcodes, what the transcoding asks the server for at the bit rate in force; otherwise the
// facts of the track's audio stream (a downloaded track's are those of its file).

#include <QString>

#include <optional>

namespace lirra {

class PlaybackEngine;
struct MediaStream;

// Nothing without a current track or without facts to show.
std::optional<QString> audioFormatLine(const PlaybackEngine &engine);
// The facts of one stream, joined with " · "; nothing when it has none.
std::optional<QString> audioStreamFacts(const MediaStream &stream);
// "48 kHz", "44.1 kHz", "11.0 kHz".
QString sampleRateText(qint64 hertz);

} // namespace lirra
