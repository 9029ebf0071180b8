#include "StreamTiming.h"

#include <QList>
#include <QtEndian>

#include <initializer_list>

namespace lirra::platform::audio {

namespace {

struct Box {
    QByteArray type;
    qint64 offset = 0; // of the box header
    qint64 size = 0;
    int header = 8;
};

quint32 be32(const QByteArray &d, qint64 at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(d.constData() + at));
}

quint64 be64(const QByteArray &d, qint64 at)
{
    return qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(d.constData() + at));
}

// The boxes in [from, to); stops at the first one that does not fit.
QList<Box> children(const QByteArray &d, qint64 from, qint64 to)
{
    QList<Box> out;
    qint64 at = from;
    while (at + 8 <= to) {
        Box b{d.mid(at + 4, 4), at, be32(d, at), 8};
        if (b.size == 1) {
            if (at + 16 > to)
                break;
            b.size = qint64(be64(d, at + 8));
            b.header = 16;
        } else if (b.size == 0) {
            b.size = to - at;
        }
        if (b.size < b.header || b.size > to - at)
            break;
        out.append(b);
        at += b.size;
    }
    return out;
}

std::optional<Box> child(const QByteArray &d, const Box &parent, const char *type)
{
    for (const Box &b : children(d, parent.offset + parent.header, parent.offset + parent.size)) {
        if (b.type == type)
            return b;
    }
    return std::nullopt;
}

std::optional<Box> path(const QByteArray &d, Box from, std::initializer_list<const char *> types)
{
    for (const char *type : types) {
        const auto next = child(d, from, type);
        if (!next)
            return std::nullopt;
        from = *next;
    }
    return from;
}

std::optional<Box> movieBox(const QByteArray &d)
{
    for (const Box &b : children(d, 0, d.size())) {
        if (b.type == "moov")
            return b;
    }
    return std::nullopt;
}

// The priming of an iTunSMPB hint (" 00000000 00000840 000001CA ..." in hexadecimal: flags,
// priming, padding, length) anywhere in the moov.
std::optional<qint64> smpbPriming(const QByteArray &d, const Box &moov)
{
    const qint64 name = d.indexOf("iTunSMPB", moov.offset);
    if (name < 0 || name >= moov.offset + moov.size)
        return std::nullopt;
    const qint64 data = d.indexOf("data", name);
    if (data < 4 || data >= moov.offset + moov.size)
        return std::nullopt;
    const qint64 size = be32(d, data - 4);
    if (size < 16 || data - 4 + size > moov.offset + moov.size)
        return std::nullopt;
    const QList<QByteArray> fields = d.mid(data + 12, size - 16).simplified().split(' ');
    bool ok = false;
    const qint64 priming = fields.size() >= 2 ? fields[1].toLongLong(&ok, 16) : 0;
    return ok && priming >= 0 && priming < 1 << 20 ? std::optional<qint64>(priming) : std::nullopt;
}

// The sample rate of the first track's AAC sample entry (mp4a), or nothing for another codec.
std::optional<quint32> aacSampleRate(const QByteArray &d, const Box &trak)
{
    const auto stsd = path(d, trak, {"mdia", "minf", "stbl", "stsd"});
    if (!stsd)
        return std::nullopt;
    // stsd: version, flags, entry count, then the entries.
    const qint64 first = stsd->offset + stsd->header + 8;
    const auto entries = children(d, first, stsd->offset + stsd->size);
    if (entries.isEmpty() || entries.first().type != "mp4a")
        return std::nullopt;
    // mp4a: 6 reserved, data reference index, 8 reserved, channels, sample size, 4 reserved,
    // then the rate in 16.16.
    const Box &e = entries.first();
    if (e.header + 28 > e.size)
        return std::nullopt;
    const quint32 rate = be32(d, e.offset + e.header + 24) >> 16;
    return rate > 0 ? std::optional<quint32>(rate) : std::nullopt;
}

// The usual AAC-LC encoders (ffmpeg's, Apple's, FDK) prime every stream with one frame.
constexpr qint64 kAacPriming = 1024;

} // namespace

std::optional<double> StreamTimingParser::presentationStart(const QByteArray &init)
{
    const auto moov = movieBox(init);
    if (!moov)
        return std::nullopt;
    if (const auto start = editListStart(init))
        return start;
    const auto trak = child(init, *moov, "trak");
    const auto rate = trak ? aacSampleRate(init, *trak) : std::nullopt;
    if (!rate)
        return std::nullopt;
    return double(smpbPriming(init, *moov).value_or(kAacPriming)) / double(*rate);
}

std::optional<double> StreamTimingParser::playlistDuration(const QByteArray &playlist)
{
    double total = 0;
    bool any = false, ended = false;
    for (QByteArray line : playlist.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("#EXTINF:")) {
            bool ok = false;
            const double d = line.mid(8).split(',').value(0).trimmed().toDouble(&ok);
            if (!ok || d < 0)
                return std::nullopt;
            total += d;
            any = true;
        } else if (line == "#EXT-X-ENDLIST") {
            ended = true;
        }
    }
    return any && ended ? std::optional<double>(total) : std::nullopt;
}

bool StreamTimingParser::looksLikeInitSegment(const QByteArray &data)
{
    // The first box's type is bytes 4 to 8; a first piece that ends before them may still be one.
    const QByteArray type = data.mid(4, 4);
    return QByteArray("ftyp").startsWith(type) || QByteArray("moov").startsWith(type);
}

std::optional<double> StreamTimingParser::editListStart(const QByteArray &d)
{
    std::optional<Box> moov;
    for (const Box &b : children(d, 0, d.size())) {
        if (b.type == "moov")
            moov = b;
    }
    if (!moov)
        return std::nullopt;
    const auto trak = child(d, *moov, "trak");
    const auto edts = trak ? child(d, *trak, "edts") : std::nullopt;
    const auto elst = edts ? child(d, *edts, "elst") : std::nullopt;
    const auto mdia = trak ? child(d, *trak, "mdia") : std::nullopt;
    const auto mdhd = mdia ? child(d, *mdia, "mdhd") : std::nullopt;
    if (!elst || !mdhd)
        return std::nullopt;
    // mdhd: version, flags, then times and the media timescale.
    const qint64 m = mdhd->offset + mdhd->header;
    const int mdhdVersion = uchar(d.at(m));
    const qint64 timescaleAt = m + 4 + (mdhdVersion == 1 ? 16 : 8);
    if (timescaleAt + 4 > mdhd->offset + mdhd->size)
        return std::nullopt;
    const quint32 timescale = be32(d, timescaleAt);
    // elst: version, flags, count, then (segment duration, media time, rate) per entry. An
    // empty edit (media time -1) delays the start; the first real one says where it begins.
    const qint64 e = elst->offset + elst->header;
    if (e + 8 > elst->offset + elst->size || timescale == 0)
        return std::nullopt;
    const int version = uchar(d.at(e));
    const quint32 count = be32(d, e + 4);
    const int entrySize = version == 1 ? 20 : 12;
    qint64 at = e + 8;
    for (quint32 i = 0; i < count && at + entrySize <= elst->offset + elst->size; ++i, at += entrySize) {
        const qint64 mediaTime = version == 1 ? qint64(be64(d, at + 8)) : qint64(qint32(be32(d, at + 4)));
        if (mediaTime >= 0)
            return double(mediaTime) / double(timescale);
    }
    return std::nullopt;
}

} // namespace lirra::platform::audio
