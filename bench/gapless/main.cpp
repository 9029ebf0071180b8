// What a listener hears at the join of two tracks. One continuous signal is split at a sample
// that is no codec frame boundary, each half is encoded, and the two halves are played back to
// back through the queue player into the real audio sink, a PulseAudio null sink ("lirra_a",
// started here when no sound server answers). Its monitor is recorded and lined up with the
// original signal once in the first half and once in the second: the difference of the two
// offsets is what the join added (positive) or lost (negative).
//
// Prints one line per format and transport, last: "<format> <local|http>: <n> samples"; HLS is
// played twice, its init segments with an edit list and without one ("hls with edit list: <n>
// samples", "hls without edit list: <n> samples"), each with how far the sound near the join
// differs from the signal next to how far it does in the body and at the first track's own start
// ("... join distortion: <x> (body <y>, first track's start <z>)", the relative energy of the
// difference; lossy coding alone makes it above 0, and more where a track begins mid-sound), and
// how far it differs near the join and in the body from the streams' exact decode, each track's
// priming skipped by what its packager knows ("... join against the exact decode: <x> (body
// <y>)"): what the player itself adds, about 0 for a clean join. Format names given as arguments
// limit the run to those formats ("HLS" takes both HLS forms).

#include "platform/audio/GstInit.h"
#include "MediaGenerator.h"
#include "MediaRoutes.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace lirra::platform::audio;
using lirra::bench::waitUntil;
using lirra::standin::AudioFormat;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr char kSink[] = "lirra_a";

// The signal: two independent streams of low-passed noise (left, right), deterministic, so any
// window of it lines up with the recording at exactly one offset even after lossy coding.
QList<qint16> makeSignal(qint64 frames)
{
    QList<qint16> out(frames * kChannels);
    quint32 seed = 0x2545F491u;
    double state[kChannels][2] = {};
    for (qint64 i = 0; i < frames; ++i) {
        for (int c = 0; c < kChannels; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const double white = (double(seed >> 8) / double(1u << 24)) * 2.0 - 1.0;
            // Two one-pole low-pass stages, about 3 kHz.
            state[c][0] += 0.35 * (white - state[c][0]);
            state[c][1] += 0.35 * (state[c][0] - state[c][1]);
            out[i * kChannels + c] = qint16(std::lround(qBound(-1.0, state[c][1] * 1.6, 1.0) * 9000.0));
        }
    }
    return out;
}

bool writeWav(const QString &path, const qint16 *samples, qint64 frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const quint32 dataBytes = quint32(frames * kChannels * 2);
    auto le32 = [&](quint32 v) {
        const quint32 x = qToLittleEndian(v);
        f.write(reinterpret_cast<const char *>(&x), 4);
    };
    auto le16 = [&](quint16 v) {
        const quint16 x = qToLittleEndian(v);
        f.write(reinterpret_cast<const char *>(&x), 2);
    };
    f.write("RIFF");
    le32(36 + dataBytes);
    f.write("WAVEfmt ");
    le32(16);
    le16(1);
    le16(kChannels);
    le32(kRate);
    le32(kRate * kChannels * 2);
    le16(kChannels * 2);
    le16(16);
    f.write("data");
    le32(dataBytes);
    f.write(reinterpret_cast<const char *>(samples), dataBytes);
    return f.error() == QFile::NoError;
}

// A sound server with the null sink: the one that answers, or a private one started here.
class SoundServer
{
public:
    bool ensure()
    {
        if (answers()) {
            if (!hasSink())
                m_module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=%1").arg(QLatin1String(kSink))})
                               .trimmed();
            return hasSink();
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return false;
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        qputenv("PULSE_RUNTIME_PATH", QDir(m_runtime.path()).filePath(QStringLiteral("pulse")).toLocal8Bit());
        m_daemon.setProgram(QStringLiteral("pulseaudio"));
        m_daemon.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                               QStringLiteral("--load=module-native-protocol-unix"),
                               QStringLiteral("--load=module-null-sink sink_name=%1").arg(QLatin1String(kSink))});
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start();
        for (int i = 0; i < 100 && !answers(); ++i)
            QThread::msleep(50);
        return answers() && hasSink();
    }

    ~SoundServer()
    {
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), QString::fromUtf8(m_module)});
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

private:
    static QByteArray pactl(const QStringList &args, bool *ok = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        const bool done = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (ok)
            *ok = done;
        return p.readAllStandardOutput();
    }
    static bool answers()
    {
        bool ok = false;
        pactl({QStringLiteral("info")}, &ok);
        return ok;
    }
    static bool hasSink()
    {
        return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
            .contains(QByteArray("\t") + kSink + "\t");
    }

    QTemporaryDir m_runtime;
    QProcess m_daemon;
    QByteArray m_module;
};

// Records the null sink's monitor as 44.1 kHz stereo S16.
class MonitorRecorder
{
public:
    bool start()
    {
        GError *error = nullptr;
        m_pipeline = gst_parse_launch(
            QStringLiteral("pulsesrc device=%1.monitor ! audio/x-raw,format=S16LE,rate=%2,channels=%3,layout=interleaved "
                           "! appsink name=out sync=false")
                .arg(QLatin1String(kSink))
                .arg(kRate)
                .arg(kChannels)
                .toUtf8()
                .constData(),
            &error);
        if (error) {
            std::fprintf(stderr, "recorder: %s\n", error->message);
            g_error_free(error);
            return false;
        }
        GstElement *sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink *appsink, gpointer data) -> GstFlowReturn {
            auto *self = static_cast<MonitorRecorder *>(data);
            GstSample *sample = gst_app_sink_pull_sample(appsink);
            if (!sample)
                return GST_FLOW_OK;
            GstMapInfo map;
            GstBuffer *buffer = gst_sample_get_buffer(sample);
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                QMutexLocker lock(&self->m_mutex);
                self->m_data.append(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        // Wait until audio flows.
        return waitUntil([this] { return frames() > kRate / 10; }, 5000, 10);
    }

    void stop()
    {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }
    ~MonitorRecorder() { stop(); }

    qint64 frames() const
    {
        QMutexLocker lock(&m_mutex);
        return m_data.size() / (2 * kChannels);
    }
    QList<float> left() const
    {
        QMutexLocker lock(&m_mutex);
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        const qint64 n = m_data.size() / (2 * kChannels);
        QList<float> out(n);
        for (qint64 i = 0; i < n; ++i)
            out[i] = s[i * kChannels];
        return out;
    }

private:
    GstElement *m_pipeline = nullptr;
    mutable QMutex m_mutex;
    QByteArray m_data;
};

struct Match {
    qint64 offset = 0;
    double score = 0; // normalised correlation, 1 for identical
};

// The offset o within [from, to] where rec[o + at + i] best matches ref[at + i] for a window.
Match bestMatch(const QList<float> &rec, const QList<float> &ref, qint64 at, qint64 window, qint64 from, qint64 to)
{
    Match best{0, -2};
    double refEnergy = 0;
    for (qint64 i = 0; i < window; ++i)
        refEnergy += double(ref[at + i]) * ref[at + i];
    for (qint64 o = from; o <= to; ++o) {
        if (o + at < 0 || o + at + window > rec.size())
            continue;
        const float *r = rec.constData() + o + at;
        const float *s = ref.constData() + at;
        double dot = 0, recEnergy = 0;
        for (qint64 i = 0; i < window; ++i) {
            dot += double(r[i]) * s[i];
            recEnergy += double(r[i]) * r[i];
        }
        const double score = (recEnergy > 0 && refEnergy > 0) ? dot / std::sqrt(recEnergy * refEnergy) : 0;
        if (score > best.score)
            best = {o, score};
    }
    return best;
}

struct Case {
    const char *name;
    AudioFormat format;
    bool hls = false;
    bool editList = true;
    const char *label = nullptr; // for HLS
};

// Relative energy of what the recording, lined up by `offset`, has that the signal has not over
// [at, at + window), after the best gain.
double distortion(const QList<float> &rec, const QList<float> &ref, qint64 offset, qint64 at, qint64 window)
{
    double dot = 0, refEnergy = 0, recEnergy = 0;
    for (qint64 i = at; i < at + window; ++i) {
        if (i + offset < 0 || i + offset >= rec.size() || i < 0 || i >= ref.size())
            return 1;
        dot += double(rec[i + offset]) * ref[i];
        refEnergy += double(ref[i]) * ref[i];
        recEnergy += double(rec[i + offset]) * rec[i + offset];
    }
    if (refEnergy <= 0)
        return 1;
    const double gain = dot / refEnergy;
    return qMax(0.0, recEnergy - 2 * gain * dot + gain * gain * refEnergy) / (gain * gain * refEnergy + 1e-9);
}

// An HLS package's audio as a decoder gives it, the priming its packager put in front skipped
// and cut to the source's length: what a player that joins exactly plays. The left channel;
// empty when it cannot be decoded.
QList<float> exactDecode(const lirra::standin::HlsPackage &package, const QString &scratch)
{
    QFile init(QDir(package.dir).filePath(package.initFileName));
    if (!init.open(QIODevice::ReadOnly))
        return {};
    // Without the edit list: the decoder's output then starts with the priming, whatever the
    // demuxer makes of an edit list.
    QByteArray whole = lirra::standin::initWithoutEditList(init.readAll());
    for (const auto &segment : package.segments) {
        QFile f(QDir(package.dir).filePath(segment.fileName));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        whole += f.readAll();
    }
    const QString mp4 = scratch + QStringLiteral(".mp4"), raw = scratch + QStringLiteral(".raw");
    QFile out(mp4);
    if (!out.open(QIODevice::WriteOnly) || out.write(whole) != whole.size())
        return {};
    out.close();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(
        QStringLiteral("filesrc location=\"%1\" ! decodebin ! audioconvert ! audioresample "
                       "! audio/x-raw,format=S16LE,rate=%2,channels=%3,layout=interleaved ! filesink location=\"%4\"")
            .arg(mp4)
            .arg(kRate)
            .arg(kChannels)
            .arg(raw)
            .toUtf8()
            .constData(),
        &error);
    if (error) {
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return {};
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *done = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
    if (done)
        gst_message_unref(done);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    QFile decoded(raw);
    if (!ok || !decoded.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = decoded.readAll();
    const auto *s = reinterpret_cast<const qint16 *>(bytes.constData());
    const qint64 frames = bytes.size() / (2 * kChannels);
    if (frames < package.primingFrames + package.sourceFrames)
        return {};
    QList<float> left(package.sourceFrames);
    for (qint64 i = 0; i < package.sourceFrames; ++i)
        left[i] = s[(package.primingFrames + i) * kChannels];
    return left;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*.debug=false\nlirra.*.info=false"));
    lirra::platform::audio::initGStreamer();
    SoundServer sound;
    if (!sound.ensure()) {
        std::printf("no PulseAudio with a null sink could be started; nothing measured\n");
        return 1;
    }
    QTemporaryDir dir;
    lirra::standin::StandinServer server;
    server.start();
    lirra::standin::setMediaCacheDir(server, dir.filePath(QStringLiteral("cache")));

    // 4 s in all, split 2 s and 123 frames in: no MP3 (1152), AAC (1024), Opus (960 at 48 kHz),
    // Vorbis (128) or FLAC (4096) frame ends there.
    const qint64 total = 4 * kRate;
    const qint64 split = 2 * kRate + 123;
    const QList<qint16> signal = makeSignal(total);
    QList<float> reference(total);
    for (qint64 i = 0; i < total; ++i)
        reference[i] = signal[i * kChannels];
    const QString wav1 = dir.filePath(QStringLiteral("part1.wav")), wav2 = dir.filePath(QStringLiteral("part2.wav"));
    if (!writeWav(wav1, signal.constData(), split) || !writeWav(wav2, signal.constData() + split * kChannels, total - split)) {
        std::printf("could not write the signal\n");
        return 1;
    }

    const QList<Case> cases{{"WAV", AudioFormat::Wav},     {"FLAC", AudioFormat::Flac}, {"MP3", AudioFormat::Mp3},
                            {"Vorbis", AudioFormat::Vorbis}, {"Opus", AudioFormat::Opus}, {"HLS", AudioFormat::Wav, true, true, "hls with edit list"},
                            {"HLS-bare", AudioFormat::Wav, true, false, "hls without edit list"}};
    // Formats named on the command line only ("HLS Vorbis"); all without.
    const QStringList only = app.arguments().mid(1);
    QStringList results;
    for (const Case &c : cases) {
        const QString family = QString::fromLatin1(c.name).section(QLatin1Char('-'), 0, 0);
        if (!only.isEmpty() && !only.contains(family, Qt::CaseInsensitive))
            continue;
        lirra::standin::setHlsEditList(server, c.editList);
        const QString ext = lirra::standin::audioFormatExtension(c.format);
        const QString a = dir.filePath(QStringLiteral("%1-1.%2").arg(QLatin1String(c.name), ext));
        const QString b = dir.filePath(QStringLiteral("%1-2.%2").arg(QLatin1String(c.name), ext));
        QString error;
        if (!lirra::standin::encodeAudioFile(wav1, a, c.format, &error)
            || !lirra::standin::encodeAudioFile(wav2, b, c.format, &error)) {
            results << QStringLiteral("%1: could not encode (%2)").arg(QLatin1String(c.name), error);
            continue;
        }
        const QString idA = QStringLiteral("%1-1").arg(QLatin1String(c.name)), idB = QStringLiteral("%1-2").arg(QLatin1String(c.name));
        server.addMediaFile(idA, a, lirra::standin::audioFormatContentType(c.format));
        server.addMediaFile(idB, b, lirra::standin::audioFormatContentType(c.format));
        const QList<bool> transports = c.hls ? QList<bool>{true} : QList<bool>{false, true};
        for (bool http : transports) {
            auto url = [&](const QString &id, const QString &path) {
                if (c.hls) {
                    QUrl u = server.url();
                    u.setPath(QStringLiteral("/Audio/%1/main.m3u8").arg(id));
                    u.setQuery(QStringLiteral("ApiKey=bench&audioCodec=aac&segmentContainer=mp4"));
                    return u;
                }
                return http ? lirra::bench::standinFileUrl(server.url(), id) : QUrl::fromLocalFile(path);
            };
            const QString label = c.label ? QString::fromLatin1(c.label)
                                          : QStringLiteral("%1 %2").arg(QLatin1String(c.name), http ? QStringLiteral("http") : QStringLiteral("local"));

            MonitorRecorder recorder;
            if (!recorder.start()) {
                results << label + QStringLiteral(": the monitor could not be recorded");
                continue;
            }
            GstQueuePlayerOptions options;
            options.monitorDevices = false;
            options.sinkFactory = [] {
                GstElement *sink = gst_element_factory_make("pulsesink", nullptr);
                g_object_set(sink, "device", kSink, nullptr);
                return sink;
            };
            int ended = 0;
            QString failure;
            {
                GstQueuePlayer player(options);
                QObject::connect(&player, &QueuePlayer::itemDidPlayToEnd, [&] { ++ended; });
                QObject::connect(&player, &QueuePlayer::itemFailed, [&](const PlayerItemPtr &, const QString &m) { failure = m; });
                auto first = PlayerItemPtr::create(url(idA, a));
                auto second = PlayerItemPtr::create(url(idB, b));
                player.insertItem(first);
                player.insertItem(second, first);
                // Both are ready before the start, so the join is all that is measured. The player
                // opens a server's own file only when it plays it (a probe would fetch it twice).
                const bool opensOnPlay = http && !c.hls;
                if (!opensOnPlay)
                    waitUntil([&] { return first->status() != PlayerItem::Status::Unknown && second->status() != PlayerItem::Status::Unknown; },
                              20000, 10);
                player.play();
                waitUntil([&] { return ended == 2 || !failure.isEmpty(); }, 20000, 10);
                // The sink's last buffer and the monitor's latency.
                waitUntil([] { return false; }, 600, 10);
            }
            recorder.stop();
            if (!failure.isEmpty() || ended != 2) {
                results << label + QStringLiteral(": did not play (%1)").arg(failure.isEmpty() ? QStringLiteral("timed out") : failure);
                continue;
            }
            const QList<float> rec = recorder.left();
            // The first sound in the recording, then the exact offset of the first half around it.
            qint64 onset = 0;
            while (onset < rec.size() && std::abs(rec[onset]) < 200)
                ++onset;
            const qint64 window = 8192;
            const Match start = bestMatch(rec, reference, kRate / 2, window, onset - 6000, onset + 6000);
            const Match end = bestMatch(rec, reference, total - kRate / 2 - window, window, start.offset - 6000, start.offset + 6000);
            if (start.score < 0.6 || end.score < 0.6) {
                results << label + QStringLiteral(": no match in the recording (%1, %2)").arg(start.score, 0, 'f', 2).arg(end.score, 0, 'f', 2);
                continue;
            }
            results << label + QStringLiteral(": %1 samples").arg(end.offset - start.offset);
            if (c.hls) {
                // Just after the join (where a decoder's priming would sound) against the worst
                // of the same length in either half's body.
                const qint64 span = 2048;
                const double join = qMax(distortion(rec, reference, start.offset, split - span, span),
                                         distortion(rec, reference, end.offset, split, span));
                double body = 0;
                for (const qint64 at : {qint64(kRate / 2), qint64(kRate), qint64(kRate * 3 / 2), split + kRate / 2, split + kRate})
                    body = qMax(body, distortion(rec, reference, at < split ? start.offset : end.offset, at, span));
                // The same span at the first track's own start: what the encoder gives any track
                // that begins mid-sound, join or not.
                const double own = distortion(rec, reference, start.offset, 0, span);
                results << label
                               + QStringLiteral(" join distortion: %1 (body %2, first track's start %3)")
                                     .arg(join, 0, 'f', 4)
                                     .arg(body, 0, 'f', 4)
                                     .arg(own, 0, 'f', 4);
                // The same spans against what the encoded streams hold: the codec's own error,
                // the onset of a track that begins mid-sound included, drops out.
                const auto packageA = lirra::standin::hlsPackage(server, idA), packageB = lirra::standin::hlsPackage(server, idB);
                const QList<float> exactA = packageA ? exactDecode(*packageA, dir.filePath(idA)) : QList<float>();
                const QList<float> exactB = packageB ? exactDecode(*packageB, dir.filePath(idB)) : QList<float>();
                if (exactA.size() != split || exactB.size() != total - split) {
                    results << label + QStringLiteral(" join against the exact decode: the streams could not be decoded");
                } else {
                    const QList<float> exact = exactA + exactB;
                    const double exactJoin = qMax(distortion(rec, exact, start.offset, split - span, span),
                                                  distortion(rec, exact, end.offset, split, span));
                    double exactBody = 0;
                    for (const qint64 at : {qint64(kRate / 2), qint64(kRate), qint64(kRate * 3 / 2), split + kRate / 2, split + kRate})
                        exactBody = qMax(exactBody, distortion(rec, exact, at < split ? start.offset : end.offset, at, span));
                    results << label
                                   + QStringLiteral(" join against the exact decode: %1 (body %2)")
                                         .arg(exactJoin, 0, 'f', 4)
                                         .arg(exactBody, 0, 'f', 4);
                }
            }
        }
    }
    for (const QString &line : std::as_const(results))
        std::printf("%s\n", qPrintable(line));
    return 0;
}
