#pragma once

// The GStreamer side of the queue player: one playbin, its output, and everything GStreamer's
// threads touch. The next item's address is handed to playbin inside its about-to-finish
// callback (later would drop the track), from a slot the main thread fills under one lock.
// Items are named by their generation (a number given each time an item enters the player,
// never reused), never by address. Every bus message is carried to the main thread, and freed
// there or with the event that carries it; signals arrive on the main thread only.

#include "EdgeTrimmer.h"
#include "MediaErrors.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
typedef struct _GstPad GstPad;

namespace lirra::platform::audio {

struct PipelineError {
    MediaFault fault;
    quint64 armedGeneration = 0; // the item handed over when the error came, or 0
    bool fromSink = false;       // raised by the audio output, not by the track
};

class PlaybinPipeline : public QObject
{
    Q_OBJECT
public:
    using SourceSetup = std::function<void(GstElement *source)>;
    // `sourceSetup` runs on a streaming thread for every source element playbin makes;
    // `timing` tells the timing of an HLS stream by its address, for the trimmer.
    PlaybinPipeline(SourceSetup sourceSetup, EdgeTrimmer::TimingLookup timing, QObject *parent = nullptr);
    ~PlaybinPipeline() override;

    // Empties the pipeline and sets the address to play; the state follows with setPlaying.
    void open(const QByteArray &uri);
    // Stops everything; messages of what ran before are dropped from here on.
    void stop();
    void setPlaying(bool playing);
    void setVolume(double volume);
    void setSink(GstElement *sink);
    GstElement *sink() const { return m_sink; }

    bool isPrerolled() const { return m_prerolled; }
    // Seconds; nothing while unknown (also while, after a hand-over, only the stream before
    // it is known).
    std::optional<double> position() const;
    std::optional<double> duration() const;
    bool seek(double seconds);

    struct Next {
        quint64 generation = 0;
        QByteArray uri;
    };
    // Sets what about-to-finish hands over. `choose` runs under the hand-over lock and is given
    // the generation already handed over whose start has not reached the main thread (0: none).
    void offerNext(const std::function<std::optional<Next>(quint64 inFlight)> &choose);
    // True from a hand-over until its start reaches the main thread.
    bool handoverPending() const;

    // How far the audio of the stream now playing reached, and of the one before the last
    // stream start (seconds of stream time; nothing when there was none before).
    double reached() const;
    std::optional<double> reachedBeforeLastStart() const;

Q_SIGNALS:
    // ASYNC_DONE: the first after open() means prerolled, later ones a finished seek.
    void prerolled(bool first);
    // The audio of a handed-over item began: the stream before it played to its end.
    void handedOver(quint64 generation);
    void endOfStream();
    void failed(const lirra::platform::audio::PipelineError &error);
    void durationChanged();

private:
    struct Tag {
        quint64 epoch = 0;
        quint64 armed = 0; // STREAM_START: the generation handed over to; ERROR: armed at the time
    };
    void handle(GstMessage *message, const Tag &tag);
    static int onBusMessage(void *bus, GstMessage *message, void *self);
    static void onAboutToFinish(GstElement *playbin, void *self);
    static void onSourceSetup(GstElement *playbin, GstElement *source, void *self);
    static void onOutputPadAdded(GstElement *playsink, GstPad *pad, void *data);
    static void onElementSetup(GstElement *playbin, GstElement *element, void *self);

    struct ReachTracker;
    SourceSetup m_sourceSetup;
    GstElement *m_playbin = nullptr;
    GstElement *m_sink = nullptr;
    std::shared_ptr<ReachTracker> m_reach;
    std::shared_ptr<EdgeTrimmer> m_trimmer;
    bool m_prerolled = false;
    QUrl m_lastRedirect; // the last redirect an HTTP source was answered with
    // Set at a hand-over: the sink goes on answering with where the stream before ended until
    // the new stream's segment reaches it. Positions from there up are the old stream's.
    mutable std::optional<double> m_staleFrom;

    // Shared with GStreamer's threads. Never held while calling into GStreamer: the bus handler
    // takes it on whichever thread posts, which may be inside GStreamer's own locks.
    mutable QMutex m_mutex;
    std::optional<Next> m_next;
    quint64 m_armed = 0;    // handed over at about-to-finish, its stream start not yet posted
    quint64 m_inFlight = 0; // handed over, its stream start not yet handled on the main thread
    std::atomic<quint64> m_epoch{1};
};

} // namespace lirra::platform::audio
