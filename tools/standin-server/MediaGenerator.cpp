#include "MediaGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <atomic>

#include <gst/gst.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace lirra::standin {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void ensureGst()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

// Runs a launch line to its end; false with the pipeline's own message on error. `setup` may
// look at the built pipeline before it starts.
bool runPipeline(const QString &description, QString *error, const std::function<void(GstElement *)> &setup = {})
{
    ensureGst();
    GError *parseError = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &parseError);
    if (!pipeline || parseError) {
        setError(error, QStringLiteral("could not build the pipeline: %1")
                            .arg(parseError ? QString::fromUtf8(parseError->message) : QString()));
        if (parseError)
            g_error_free(parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    if (setup)
        setup(pipeline);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = false;
    if (!msg) {
        setError(error, QStringLiteral("the pipeline did not finish"));
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        GError *err = nullptr;
        gst_message_parse_error(msg, &err, nullptr);
        setError(error, QString::fromUtf8(err ? err->message : "unknown error"));
        if (err)
            g_error_free(err);
    } else {
        ok = true;
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

QString quoted(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + p + QLatin1Char('"');
}

QString toneSource(double seconds, double frequencyHz)
{
    const qint64 frames = qMax<qint64>(1, qint64(std::llround(seconds * kToneSampleRate)));
    // The largest buffer size that divides the frame count exactly keeps the count sample-exact.
    qint64 perBuffer = 1;
    for (qint64 d = qMin<qint64>(frames, 4096); d >= 1; --d) {
        if (frames % d == 0) {
            perBuffer = d;
            break;
        }
    }
    return QStringLiteral("audiotestsrc wave=sine freq=%1 volume=0.4 num-buffers=%2 samplesperbuffer=%3 "
                          "! audio/x-raw,format=S16LE,rate=%4,channels=%5,layout=interleaved ")
        .arg(frequencyHz)
        .arg(frames / perBuffer)
        .arg(perBuffer)
        .arg(kToneSampleRate)
        .arg(kToneChannels);
}

quint32 be32(const QByteArray &d, qint64 at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(d.constData() + at));
}

struct Box {
    QByteArray type;
    qint64 offset;
    qint64 size;
};

QList<Box> topLevelBoxes(const QByteArray &d, qint64 from, qint64 to)
{
    QList<Box> boxes;
    qint64 at = from;
    while (at + 8 <= to) {
        qint64 size = be32(d, at);
        const QByteArray type = d.mid(at + 4, 4);
        if (size == 1 && at + 16 <= to)
            size = qint64(qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(d.constData() + at + 8)));
        else if (size == 0)
            size = to - at;
        if (size < 8 || at + size > to)
            break;
        boxes.append({type, at, size});
        at += size;
    }
    return boxes;
}

// Duration of one moof in timescale units: the trun sample durations, or count x default.
qint64 fragmentDuration(const QByteArray &d, const Box &moof)
{
    qint64 total = 0;
    for (const Box &traf : topLevelBoxes(d, moof.offset + 8, moof.offset + moof.size)) {
        if (traf.type != "traf")
            continue;
        quint32 defaultDuration = 1024;
        const auto children = topLevelBoxes(d, traf.offset + 8, traf.offset + traf.size);
        for (const Box &b : children) {
            if (b.type == "tfhd") {
                const quint32 flags = be32(d, b.offset + 8) & 0xffffff;
                qint64 at = b.offset + 16; // after version/flags and track id
                if (flags & 0x01)
                    at += 8;
                if (flags & 0x02)
                    at += 4;
                if (flags & 0x08)
                    defaultDuration = be32(d, at);
            }
        }
        for (const Box &b : children) {
            if (b.type != "trun")
                continue;
            const quint32 flags = be32(d, b.offset + 8) & 0xffffff;
            const quint32 count = be32(d, b.offset + 12);
            qint64 at = b.offset + 16;
            if (flags & 0x01)
                at += 4;
            if (flags & 0x04)
                at += 4;
            if (!(flags & 0x100)) {
                total += qint64(count) * defaultDuration;
                continue;
            }
            const int stride = ((flags & 0x100) ? 4 : 0) + ((flags & 0x200) ? 4 : 0) + ((flags & 0x400) ? 4 : 0)
                               + ((flags & 0x800) ? 4 : 0);
            for (quint32 i = 0; i < count && at + 4 <= b.offset + b.size; ++i, at += stride)
                total += be32(d, at);
        }
    }
    return total;
}

qint64 movieTimescale(const QByteArray &d, const Box &moov)
{
    // The first mdhd inside moov/trak/mdia.
    const int at = d.indexOf("mdhd", moov.offset);
    if (at < 0 || at > moov.offset + moov.size)
        return kToneSampleRate;
    const int version = uchar(d.at(at + 4));
    const qint64 ts = be32(d, at + 4 + 4 + (version == 1 ? 16 : 8));
    return ts > 0 ? ts : kToneSampleRate;
}

QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(8 + payload.size()), reinterpret_cast<uchar *>(out.data()));
    return out + QByteArray(type, 4) + payload;
}

// The init segment's moov with an edit list in its track that starts the presentation
// `mediaTime` samples into the media (the encoder's priming), of unknown length (0), as a
// fragmented file written by ffmpeg carries it.
QByteArray withEditList(const QByteArray &d, const Box &moov, qint64 mediaTime)
{
    QByteArray entry(12, '\0');
    qToBigEndian<quint32>(0, reinterpret_cast<uchar *>(entry.data()));          // segment duration
    qToBigEndian<qint32>(qint32(mediaTime), reinterpret_cast<uchar *>(entry.data() + 4)); // media time
    qToBigEndian<quint32>(0x00010000, reinterpret_cast<uchar *>(entry.data() + 8)); // rate 1.0
    QByteArray elst(8, '\0');
    qToBigEndian<quint32>(1, reinterpret_cast<uchar *>(elst.data() + 4)); // version 0, one entry
    const QByteArray edts = box("edts", box("elst", elst + entry));
    QByteArray children;
    for (const Box &b : topLevelBoxes(d, moov.offset + 8, moov.offset + moov.size)) {
        if (b.type != "trak") {
            children += d.mid(b.offset, b.size);
            continue;
        }
        QByteArray trak;
        for (const Box &t : topLevelBoxes(d, b.offset + 8, b.offset + b.size)) {
            if (t.type == "edts")
                continue;
            trak += d.mid(t.offset, t.size);
            if (t.type == "tkhd")
                trak += edts;
        }
        children += box("trak", trak);
    }
    return box("moov", children);
}

// Raw frames that reach the element named "frames" (S16 stereo), counted by a probe.
struct FrameCounter {
    std::atomic<qint64> frames{0};
    void attach(GstElement *pipeline)
    {
        GstElement *e = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
        if (!e)
            return;
        GstPad *pad = gst_element_get_static_pad(e, "src");
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
                static_cast<FrameCounter *>(data)->frames += qint64(gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info))) / 4;
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(pad);
        gst_object_unref(e);
    }
};

} // namespace

QString audioFormatExtension(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return QStringLiteral("wav");
    case AudioFormat::Flac: return QStringLiteral("flac");
    case AudioFormat::Mp3: return QStringLiteral("mp3");
    case AudioFormat::Vorbis: return QStringLiteral("ogg");
    case AudioFormat::Opus: return QStringLiteral("opus");
    }
    return QStringLiteral("bin");
}

QByteArray audioFormatContentType(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return "audio/wav";
    case AudioFormat::Flac: return "audio/flac";
    case AudioFormat::Mp3: return "audio/mpeg";
    case AudioFormat::Vorbis: return "audio/ogg";
    case AudioFormat::Opus: return "audio/ogg";
    }
    return "application/octet-stream";
}

namespace {

// The encoder and muxer that turn raw audio into `format` (not WAV, not MP3 through lame).
QString encoderTail(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return QStringLiteral("! wavenc ");
    case AudioFormat::Flac: return QStringLiteral("! flacenc ");
    case AudioFormat::Mp3:
        return QStringLiteral("! lamemp3enc target=bitrate bitrate=192 cbr=true ! xingmux ! id3v2mux ");
    case AudioFormat::Vorbis: return QStringLiteral("! audioconvert ! vorbisenc quality=0.4 ! oggmux ");
    case AudioFormat::Opus: return QStringLiteral("! audioconvert ! audioresample ! opusenc bitrate=96000 ! oggmux ");
    }
    return {};
}

// Encodes a WAV file into `partial`; MP3 goes through the lame tool when it is installed: it
// writes the LAME tag (encoder delay and padding) that gapless decoding needs, where GStreamer's
// lamemp3enc + xingmux write a Xing header without those fields.
bool encodeWav(const QString &wavPath, const QString &partial, AudioFormat format, QString *error)
{
    if (format == AudioFormat::Mp3) {
        const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        if (!lame.isEmpty()) {
            QProcess p;
            p.start(lame, {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("192"), QStringLiteral("--cbr"),
                           wavPath, partial});
            const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            if (!ok)
                setError(error, QStringLiteral("lame could not encode the audio"));
            return ok;
        }
    }
    return runPipeline(QStringLiteral("filesrc location=%1 ! wavparse ").arg(quoted(wavPath)) + encoderTail(format)
                           + QStringLiteral("! filesink location=") + quoted(partial),
                       error);
}

// A scratch name of this process's own beside `path`.
QString partialPath(const QString &path)
{
    return QStringLiteral("%1.partial-%2-%3")
        .arg(path)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Moves a finished `partial` into place at `path`.
bool commitPartial(const QString &partial, const QString &path, bool ok, QString *error)
{
    if (!ok) {
        QFile::remove(partial);
        return false;
    }
    // rename(2) replaces the target atomically, so parallel test runs making the same file
    // never see a half-written one nor fail on each other's result.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("could not move the generated file into place"));
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

bool generateAudioFile(const QString &path, AudioFormat format, double seconds, double frequencyHz, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString partial = partialPath(path);
    const QString src = toneSource(seconds, frequencyHz);
    bool ok;
    if (format == AudioFormat::Mp3) {
        const QString wav = partial + QStringLiteral(".wav");
        ok = runPipeline(src + QStringLiteral("! wavenc ! filesink location=") + quoted(wav), error)
             && encodeWav(wav, partial, format, error);
        QFile::remove(wav);
    } else {
        ok = runPipeline(src + encoderTail(format) + QStringLiteral("! filesink location=") + quoted(partial), error);
    }
    return commitPartial(partial, path, ok, error);
}

bool encodeAudioFile(const QString &wavPath, const QString &path, AudioFormat format, QString *error)
{
    if (!QFileInfo(wavPath).isFile()) {
        setError(error, QStringLiteral("the source file does not exist"));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString partial = partialPath(path);
    bool ok;
    if (format == AudioFormat::Wav) {
        ok = QFile::copy(wavPath, partial);
        if (!ok)
            setError(error, QStringLiteral("could not copy the source file"));
    } else {
        ok = encodeWav(wavPath, partial, format, error);
    }
    return commitPartial(partial, path, ok, error);
}

QString cachedAudioFile(const QString &cacheDir, AudioFormat format, double seconds, double frequencyHz,
                        QString *error)
{
    const QString name = QStringLiteral("tone-%1s-%2hz.%3")
                             .arg(QString::number(seconds, 'f', 3), QString::number(frequencyHz, 'f', 1),
                                  audioFormatExtension(format));
    const QString path = QDir(cacheDir).filePath(name);
    if (QFileInfo(path).size() > 0)
        return path;
    if (!generateAudioFile(path, format, seconds, frequencyHz, error))
        return {};
    return path;
}

bool packageHls(const QString &sourcePath, const QString &outDir, double segmentSeconds, HlsPackage *package,
                QString *error)
{
    QDir dir(outDir);
    if (!dir.mkpath(QStringLiteral("."))) {
        setError(error, QStringLiteral("could not create the package folder"));
        return false;
    }
    const QFileInfo source(sourcePath);
    if (!source.isFile()) {
        setError(error, QStringLiteral("the source file does not exist"));
        return false;
    }
    // ffmpeg's AAC encoder (avenc_aac) primes every stream with one frame of 1024 samples.
    constexpr qint64 kPriming = 1024;
    const QString stamp = QStringLiteral("2|%1|%2|%3|%4")
                              .arg(source.absoluteFilePath())
                              .arg(source.size())
                              .arg(source.lastModified().toMSecsSinceEpoch())
                              .arg(segmentSeconds);
    const QString whole = dir.filePath(QStringLiteral("whole.mp4"));
    qint64 sourceFrames = 0;
    {
        QFile stampFile(dir.filePath(QStringLiteral("source.stamp")));
        const QList<QByteArray> cached = stampFile.open(QIODevice::ReadOnly) ? stampFile.readAll().split('\n')
                                                                              : QList<QByteArray>();
        stampFile.close();
        if (cached.size() == 2 && cached[0] == stamp.toUtf8() && QFileInfo(whole).size() > 0)
            sourceFrames = cached[1].toLongLong();
        if (sourceFrames <= 0) {
            // Made beside its place and moved in whole: test programs running side by side may
            // package the same source into the same folder at once.
            const QString partial = partialPath(whole);
            const QString line =
                QStringLiteral("filesrc location=%1 ! decodebin ! audioconvert ! audioresample "
                               "! audio/x-raw,format=S16LE,rate=44100,channels=2 ! identity name=frames ! audioconvert ! avenc_aac bitrate=128000 "
                               "! aacparse ! mp4mux fragment-duration=%2 streamable=true ! filesink location=%3")
                    .arg(quoted(source.absoluteFilePath()))
                    .arg(qMax(100, int(segmentSeconds * 1000)))
                    .arg(quoted(partial));
            FrameCounter counter;
            const bool made = runPipeline(line, error, [&counter](GstElement *p) { counter.attach(p); });
            if (!commitPartial(partial, whole, made, error))
                return false;
            sourceFrames = counter.frames.load();
            QSaveFile s(dir.filePath(QStringLiteral("source.stamp")));
            if (s.open(QIODevice::WriteOnly)) {
                s.write(stamp.toUtf8() + '\n' + QByteArray::number(sourceFrames));
                s.commit();
            }
        }
    }

    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("could not read the packaged file"));
        return false;
    }
    const QByteArray d = in.readAll();
    const QList<Box> boxes = topLevelBoxes(d, 0, d.size());
    HlsPackage result;
    result.dir = dir.absolutePath();
    result.initFileName = QStringLiteral("init.mp4");
    result.primingFrames = kPriming;
    result.sourceFrames = sourceFrames;
    QByteArray init;
    qint64 timescale = kToneSampleRate;
    qint64 mediaTime = 0; // where each fragment starts, in media samples
    for (int i = 0; i < boxes.size(); ++i) {
        const Box &b = boxes[i];
        if (b.type == "ftyp") {
            init += d.mid(b.offset, b.size);
        } else if (b.type == "moov") {
            timescale = movieTimescale(d, b);
            init += withEditList(d, b, kPriming * timescale / kToneSampleRate);
        } else if (b.type == "moof" && i + 1 < boxes.size() && boxes[i + 1].type == "mdat") {
            const Box &mdat = boxes[i + 1];
            HlsSegment seg;
            seg.fileName = QStringLiteral("segment%1.m4s").arg(result.segments.size());
            // What the fragment presents, after the priming and up to the source's end.
            const qint64 start = mediaTime, end = mediaTime + fragmentDuration(d, b);
            mediaTime = end;
            const qint64 shown = qMax<qint64>(0, qMin(end, kPriming + sourceFrames) - qMax(start, kPriming));
            seg.duration = double(shown) / double(timescale);
            QSaveFile out(dir.filePath(seg.fileName));
            if (!out.open(QIODevice::WriteOnly)) {
                setError(error, QStringLiteral("could not write a segment"));
                return false;
            }
            out.write(d.mid(b.offset, b.size));
            out.write(d.mid(mdat.offset, mdat.size));
            if (!out.commit()) {
                setError(error, QStringLiteral("could not write a segment"));
                return false;
            }
            result.segments.append(seg);
            result.targetDuration = qMax(result.targetDuration, seg.duration);
            ++i;
        }
    }
    result.totalDuration = double(sourceFrames) / double(kToneSampleRate);
    if (init.isEmpty() || result.segments.isEmpty()) {
        setError(error, QStringLiteral("the packaged file holds no fragments"));
        return false;
    }
    QSaveFile initOut(dir.filePath(result.initFileName));
    if (!initOut.open(QIODevice::WriteOnly) || initOut.write(init) != init.size() || !initOut.commit()) {
        setError(error, QStringLiteral("could not write the init segment"));
        return false;
    }
    if (package)
        *package = result;
    return true;
}

QByteArray initWithoutEditList(const QByteArray &init)
{
    QByteArray out;
    for (const Box &b : topLevelBoxes(init, 0, init.size())) {
        if (b.type != "moov") {
            out += init.mid(b.offset, b.size);
            continue;
        }
        QByteArray moov;
        for (const Box &m : topLevelBoxes(init, b.offset + 8, b.offset + b.size)) {
            if (m.type != "trak") {
                moov += init.mid(m.offset, m.size);
                continue;
            }
            QByteArray trak;
            for (const Box &t : topLevelBoxes(init, m.offset + 8, m.offset + m.size)) {
                if (t.type != "edts")
                    trak += init.mid(t.offset, t.size);
            }
            moov += box("trak", trak);
        }
        out += box("moov", moov);
    }
    return out;
}

QByteArray hlsMediaPlaylist(const HlsPackage &package, const QByteArray &querySuffix)
{
    QByteArray out = "#EXTM3U\n#EXT-X-VERSION:7\n";
    out += "#EXT-X-TARGETDURATION:" + QByteArray::number(int(std::ceil(package.targetDuration))) + "\n";
    out += "#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    out += "#EXT-X-MAP:URI=\"" + package.initFileName.toUtf8() + querySuffix + "\"\n";
    for (const HlsSegment &s : package.segments) {
        out += "#EXTINF:" + QByteArray::number(s.duration, 'f', 6) + ",\n";
        out += s.fileName.toUtf8() + querySuffix + "\n";
    }
    out += "#EXT-X-ENDLIST\n";
    return out;
}

} // namespace lirra::standin
