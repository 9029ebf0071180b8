#pragma once

// Plays each stream's audio from where its headers say it begins to where they say it ends,
// so a gapless join adds nothing: no encoder priming, no padding of a last frame. What is known
// is read off the demuxers as their data passes (no extra request, no reading ahead):
// - Ogg Vorbis: the granule position of the last page ends the stream. A local file is trimmed
//   by the demuxer itself (it reads the end first); over HTTP it is not, so the decoded audio
//   past the last granule is cut here.
// - HLS (AAC in fragmented MP4, through the loopback relay): the init segment's edit list
//   skips the priming, and the playlist's durations say how long the track lasts.
// All of it runs on GStreamer's streaming threads.

#include "StreamTiming.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstPadProbeInfo GstPadProbeInfo;

namespace lirra::platform::audio {

class EdgeTrimmer : public std::enable_shared_from_this<EdgeTrimmer>
{
public:
    // The timing of an HLS stream by the address its playlist is read from; any thread.
    using TimingLookup = std::function<std::optional<StreamTiming>(const QByteArray &uri)>;
    explicit EdgeTrimmer(TimingLookup lookup);

    // From playbin's element-setup: demuxers are watched for the edges of their streams, and
    // audio decoders' output is cut to them. That is ahead of the stream synchronizer, so the
    // next stream's timeline starts where the trimmed one ends, not where its padding would.
    void watch(GstElement *element);
    // The pipeline stopped: every stream is gone.
    void reset();

    struct Edges {
        qint64 start = -1; // ns of buffer time; -1 when unknown
        qint64 end = -1;
    };

private:
    struct PadWatch;
    struct DecoderWatch;
    static void onPadAdded(GstElement *demuxer, GstPad *pad, void *data);
    void watchDecoder(GstElement *decoder);
    void note(const QByteArray &streamId, const Edges &edges, bool extendEnd);
    std::optional<Edges> edgesOf(const QByteArray &streamId) const;

    TimingLookup m_lookup;
    mutable QMutex m_mutex;
    QHash<QByteArray, Edges> m_edges; // by stream id
    QList<QByteArray> m_order;        // the streams noted, oldest first
};

} // namespace lirra::platform::audio
