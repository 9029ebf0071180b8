#pragma once

// Generated media for the stand-in server, tests and benches: tones rendered by GStreamer with an
// exact sample count, and an HLS packager that turns a source file into a media playlist, an
// "#EXT-X-MAP" init segment and fragmented-MP4 segments.

#include <QList>
#include <QString>

namespace lirra::standin {

enum class AudioFormat {
    Wav = 0,
    Flac = 1,
    Mp3 = 2,    // LAME-encoded with its Xing/LAME tag, so encoder delay and padding are known
    Vorbis = 3, // Ogg Vorbis
    Opus = 4,   // Ogg Opus
};

// "wav", "flac", "mp3", "ogg", "opus"
QString audioFormatExtension(AudioFormat format);
// "audio/wav", "audio/flac", "audio/mpeg", "audio/ogg", "audio/ogg"
QByteArray audioFormatContentType(AudioFormat format);

// Sample rate and channel count of every generated tone.
inline constexpr int kToneSampleRate = 44100;
inline constexpr int kToneChannels = 2;

// Renders a sine tone of exactly round(seconds * 44100) frames, stereo, into `path`
// (overwritten). Blocks until the file is complete. Returns false with a message on failure.
bool generateAudioFile(const QString &path, AudioFormat format, double seconds, double frequencyHz,
                       QString *error = nullptr);

// Encodes a 16-bit PCM WAV file into `path` (overwritten) in `format`, every sample kept.
bool encodeAudioFile(const QString &wavPath, const QString &path, AudioFormat format, QString *error = nullptr);

// Like generateAudioFile, but keeps the result in `cacheDir` under a name made of the
// parameters and renders only when it is missing. Returns the file's path, or empty on failure.
QString cachedAudioFile(const QString &cacheDir, AudioFormat format, double seconds, double frequencyHz,
                        QString *error = nullptr);

struct HlsSegment {
    QString fileName;   // inside the package folder, e.g. "segment0.m4s"
    double duration = 0; // seconds it presents: after the priming, up to the source's end
};

struct HlsPackage {
    QString dir;                 // folder holding the files below
    QString initFileName;        // "init.mp4" (ftyp + moov)
    QList<HlsSegment> segments;  // "segment<N>.m4s" (moof + mdat each)
    double targetDuration = 0;   // seconds, the longest segment
    double totalDuration = 0;    // the source's exact length; the segment durations add up to it
    qint64 sourceFrames = 0;     // the source's samples per channel at 44.1 kHz
    qint64 primingFrames = 0;    // the encoder's priming, skipped by the init segment's edit list
};

// Transcodes `sourcePath` to AAC in fragmented MP4 with fragments of about `segmentSeconds`, and
// splits it into an init segment and one file per fragment inside `outDir` (created; previous
// package files there are replaced). Like a Jellyfin server's ffmpeg output, the init segment's
// edit list skips the encoder's priming (of unknown length: the playlist's durations, which add
// up to the source's exact length, say where it ends). A cached package in `outDir` made from the same source and
// segment length is reused. Returns false with a message on failure.
bool packageHls(const QString &sourcePath, const QString &outDir, double segmentSeconds, HlsPackage *package,
                QString *error = nullptr);

// The init segment `init` (ftyp + moov) with every track's edit list removed, as packagers that
// write none send it: nothing then says where the encoder's priming ends.
QByteArray initWithoutEditList(const QByteArray &init);

// The media playlist text for `package`: "#EXT-X-MAP:URI=" the init segment, then each segment.
// Each URI is the file name followed by `querySuffix` (e.g. "?api_key=...", or empty).
QByteArray hlsMediaPlaylist(const HlsPackage &package, const QByteArray &querySuffix);

} // namespace lirra::standin
