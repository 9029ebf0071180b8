#pragma once

// Where the audio of a stream begins and ends, as the stream's own headers say, so that the
// player plays exactly that and nothing of the encoder's priming or last frame's padding. An
// HLS stream tells it in two places: the init segment's edit list skips the priming, and the
// playlist's segment durations add up to the track's length.

#include <QByteArray>

#include <optional>

namespace lirra::platform::audio {

struct StreamTiming {
    double startSeconds = 0;    // media time where the presentation begins
    double durationSeconds = 0; // how long it lasts from there
};

class StreamTimingParser
{
public:
    // The sum of a complete (VOD, "#EXT-X-ENDLIST") media playlist's segment durations.
    static std::optional<double> playlistDuration(const QByteArray &playlist);
    // The media time the first track's edit list starts at, in seconds, when an MP4 init
    // segment (ftyp, moov) has one; nothing for any other data.
    static std::optional<double> editListStart(const QByteArray &init);
    // Where the presentation of a complete MP4 init segment begins: its edit list's start, else
    // the encoder's priming as a hint in the file gives it (iTunSMPB), else the usual AAC-LC
    // encoders' one frame of 1024 samples for an AAC track. Nothing while the moov is incomplete
    // and for anything that is not an MP4 init segment.
    static std::optional<double> presentationStart(const QByteArray &init);
    // Whether `data` may be the beginning of an MP4 init segment worth reading whole (true for a
    // piece too short to tell yet).
    static bool looksLikeInitSegment(const QByteArray &data);
};

} // namespace lirra::platform::audio
