#include "MediaRoutes.h"

#include "MediaGenerator.h"
#include "StandinServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QVariantMap>

namespace lirra::standin {

namespace {

constexpr char kTokensProperty[] = "lirraMediaTokens";
constexpr char kCacheProperty[] = "lirraMediaCacheDir";
constexpr char kStallProperty[] = "lirraMediaStall";
constexpr char kCutShortProperty[] = "lirraMediaCutShort";
constexpr char kNoEditListProperty[] = "lirraHlsNoEditList";
constexpr char kThrottleProperty[] = "lirraMediaThrottle";

QString requestToken(const RecordedRequest &req)
{
    for (const auto &item : req.queryItems()) {
        if (item.first.compare(QLatin1String("ApiKey"), Qt::CaseInsensitive) == 0
            || item.first.compare(QLatin1String("api_key"), Qt::CaseInsensitive) == 0)
            return item.second;
    }
    const QByteArray emby = req.header("X-Emby-Token");
    if (!emby.isEmpty())
        return QString::fromUtf8(emby);
    for (const QByteArray &name : {QByteArray("Authorization"), QByteArray("X-Emby-Authorization")}) {
        const QString auth = QString::fromUtf8(req.header(name));
        static const QRegularExpression re(QStringLiteral("Token=\"([^\"]*)\""));
        const auto m = re.match(auth);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

bool authorised(StandinServer &server, const RecordedRequest &req)
{
    const QString token = requestToken(req);
    if (token.isEmpty())
        return false;
    const QStringList tokens = server.property(kTokensProperty).toStringList();
    return tokens.isEmpty() || tokens.contains(token);
}

QString cacheDir(StandinServer &server)
{
    const QString dir = server.property(kCacheProperty).toString();
    if (!dir.isEmpty())
        return dir;
    return QDir::temp().filePath(QStringLiteral("lirra-standin-media-%1").arg(QString::fromLocal8Bit(qgetenv("USER"))));
}

// One package per source file and server; made on first request, then reused.
const HlsPackage *packageFor(StandinServer &server, const QString &sourcePath)
{
    static QHash<QString, HlsPackage> packages;
    const QString dir = QDir(cacheDir(server))
                            .filePath(QStringLiteral("hls-")
                                      + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(sourcePath).absoluteFilePath().toUtf8(),
                                                                                     QCryptographicHash::Sha1)
                                                                .toHex()
                                                                .left(16)));
    auto it = packages.find(dir);
    if (it != packages.end() && QFileInfo::exists(QDir(dir).filePath(it->initFileName)))
        return &*it;
    HlsPackage package;
    if (!packageHls(sourcePath, dir, 2.0, &package))
        return nullptr;
    return &*packages.insert(dir, package);
}

struct ByteRange {
    qint64 start = 0;
    qint64 length = 0;
};

// nullopt: no usable Range header (serve whole); a length of -1 means unsatisfiable.
std::optional<ByteRange> parseRange(const QByteArray &header, qint64 size)
{
    if (header.isEmpty())
        return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"));
    const auto m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return std::nullopt; // several ranges or another unit: answer with the whole file
    const QString a = m.captured(1), b = m.captured(2);
    if (a.isEmpty() && b.isEmpty())
        return std::nullopt;
    if (a.isEmpty()) {
        const qint64 suffix = b.toLongLong();
        if (suffix <= 0 || size == 0)
            return ByteRange{0, -1};
        const qint64 n = qMin(suffix, size);
        return ByteRange{size - n, n};
    }
    const qint64 start = a.toLongLong();
    if (start >= size)
        return ByteRange{0, -1};
    qint64 end = b.isEmpty() ? size - 1 : qMin(b.toLongLong(), size - 1);
    if (end < start)
        return ByteRange{0, -1};
    return ByteRange{start, end - start + 1};
}

qint64 throttleOf(const StandinServer &server, const QString &itemId)
{
    const QVariantMap rates = server.property(kThrottleProperty).toMap();
    return rates.contains(itemId) ? rates.value(itemId).toLongLong() : -1;
}

// The body of [offset, offset+length) at the item's throttle: a share every 50 ms. The rate is
// read again for each share, so lifting the throttle sends the rest at once.
void streamThrottled(const ExchangePtr &ex, const QString &itemId, const QString &path, qint64 offset, qint64 length,
                     int status, const HeaderList &headers)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || !file->seek(offset)) {
        ex->send(Response::text("cannot read media", 500));
        return;
    }
    ex->writeHead(status, headers, length);
    if (ex->request().method == "HEAD")
        return;
    QPointer<QTcpSocket> socket = ex->socket();
    QPointer<StandinServer> server = ex->server();
    auto *timer = new QTimer(socket);
    auto remaining = std::make_shared<qint64>(length);
    QObject::connect(timer, &QTimer::timeout, socket, [=] {
        if (!socket || !server)
            return;
        const qint64 rate = throttleOf(*server, itemId);
        const qint64 share = rate > 0 ? qMax<qint64>(1, rate / 20) : *remaining;
        const QByteArray chunk = file->read(qMin(share, *remaining));
        if (chunk.isEmpty()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(chunk);
        *remaining -= chunk.size();
        if (*remaining <= 0)
            timer->stop();
    });
    timer->start(50);
}

void serveFile(const ExchangePtr &ex, const QString &path, const QByteArray &contentType, qint64 stallAfter = -1,
               const QString &throttledItem = QString())
{
    StandinServer &server = *ex->server();
    const QFileInfo info(path);
    if (!info.isFile()) {
        ex->send(Response::empty(404));
        return;
    }
    const qint64 size = info.size();
    HeaderList headers{{"Content-Type", contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType},
                       {"Accept-Ranges", "bytes"}};
    qint64 offset = 0, length = size;
    int status = 200;
    if (const auto range = parseRange(ex->request().header("Range"), size)) {
        if (range->length < 0) {
            ex->send(Response{416, {}, {}, {{"Content-Range", "bytes */" + QByteArray::number(size)}}});
            return;
        }
        offset = range->start;
        length = range->length;
        status = 206;
        headers.append({"Content-Range", "bytes " + QByteArray::number(offset) + '-'
                                             + QByteArray::number(offset + length - 1) + '/' + QByteArray::number(size)});
    }
    if (stallAfter >= 0 && ex->request().method != "HEAD") {
        // Head and a first part of the body, then silence on an open connection.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(offset)) {
            ex->send(Response::text("cannot read media", 500));
            return;
        }
        // The file's bytes up to `stallAfter` are all this server ever sends, retries included.
        ex->writeHead(status, headers, length);
        const qint64 n = qBound<qint64>(0, stallAfter - offset, length);
        if (n > 0)
            ex->writeBody(f.read(n));
        return;
    }
    if (!throttledItem.isEmpty()) {
        streamThrottled(ex, throttledItem, path, offset, length, status, headers);
        return;
    }
    ex->streamFile(path, offset, length, status, headers, server.pendingDropAfter());
}

// The first `bytes` of the file as a whole answer: with that length announced, or close-delimited.
void serveCutShort(const ExchangePtr &ex, const QString &path, const QByteArray &contentType, qint64 bytes,
                   bool announceLength)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ex->send(Response::empty(404));
        return;
    }
    const QByteArray body = f.read(bytes);
    ex->writeHead(200, {{"Content-Type", contentType}}, announceLength ? body.size() : -1);
    if (ex->request().method == "HEAD")
        return;
    ex->writeBody(body);
    if (!announceLength) {
        if (QTcpSocket *s = ex->socket())
            s->disconnectFromHost(); // after the written bytes are sent
    }
}

QString routeValue(const QString &pattern, const ExchangePtr &ex, const QString &name)
{
    const auto values = StandinServer::matchPattern(pattern, ex->request().path);
    return values ? values->value(name) : QString();
}

// The media file a route's "{id}" names, or nothing once 401 or 404 has been sent.
std::optional<StandinServer::MediaFile> routeMedia(const QString &pattern, const ExchangePtr &ex, QString *idOut = nullptr)
{
    StandinServer &s = *ex->server();
    if (!authorised(s, ex->request())) {
        ex->send(Response::empty(401));
        return std::nullopt;
    }
    const QString id = routeValue(pattern, ex, QStringLiteral("id"));
    auto media = s.mediaFile(id);
    if (!media) {
        ex->send(Response::empty(404));
        return std::nullopt;
    }
    if (idOut)
        *idOut = id;
    return media;
}

// The HLS package of a media file, or nothing once 500 has been sent.
const HlsPackage *routePackage(const ExchangePtr &ex, const StandinServer::MediaFile &media)
{
    const HlsPackage *package = packageFor(*ex->server(), media.path);
    if (!package)
        ex->send(Response::text("transcoding failed", 500));
    return package;
}

// The package's init segment as this server sends it: without its edit list when so set (kept
// beside the package's own, made on first use).
QString initSegmentPath(StandinServer &server, const HlsPackage &package)
{
    const QString withList = QDir(package.dir).filePath(package.initFileName);
    if (!server.property(kNoEditListProperty).toBool())
        return withList;
    const QString without = QDir(package.dir).filePath(QStringLiteral("init-no-edit-list.mp4"));
    if (QFileInfo(without).lastModified() < QFileInfo(withList).lastModified() || !QFileInfo::exists(without)) {
        QFile in(withList);
        QSaveFile out(without);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return withList;
        out.write(initWithoutEditList(in.readAll()));
        if (!out.commit())
            return withList;
    }
    return without;
}

} // namespace

void setHlsEditList(StandinServer &server, bool withEditList)
{
    server.setProperty(kNoEditListProperty, !withEditList);
}

std::optional<HlsPackage> hlsPackage(StandinServer &server, const QString &itemId)
{
    const auto media = server.mediaFile(itemId);
    const HlsPackage *package = media ? packageFor(server, media->path) : nullptr;
    return package ? std::optional<HlsPackage>(*package) : std::nullopt;
}

void setMediaAccessTokens(StandinServer &server, const QStringList &tokens)
{
    server.setProperty(kTokensProperty, tokens);
}

void setMediaCacheDir(StandinServer &server, const QString &dir)
{
    server.setProperty(kCacheProperty, dir);
}

void setMediaStallAfter(StandinServer &server, const QString &itemId, qint64 bytes)
{
    QVariantMap stalls = server.property(kStallProperty).toMap();
    if (bytes < 0)
        stalls.remove(itemId);
    else
        stalls.insert(itemId, bytes);
    server.setProperty(kStallProperty, stalls);
}

void setMediaCutShort(StandinServer &server, const QString &itemId, qint64 bytes, bool announceLength)
{
    QVariantMap cuts = server.property(kCutShortProperty).toMap();
    if (bytes < 0)
        cuts.remove(itemId);
    else
        cuts.insert(itemId, QVariantList{bytes, announceLength});
    server.setProperty(kCutShortProperty, cuts);
}

void setMediaThrottle(StandinServer &server, const QString &itemId, qint64 bytesPerSecond)
{
    QVariantMap rates = server.property(kThrottleProperty).toMap();
    if (bytesPerSecond <= 0)
        rates.remove(itemId);
    else
        rates.insert(itemId, bytesPerSecond);
    server.setProperty(kThrottleProperty, rates);
}

void registerMediaRoutes(StandinServer &server)
{
    static const QString filePattern = QStringLiteral("/Items/{id}/File");
    server.route("GET", filePattern, [](const ExchangePtr &ex) {
        QString id;
        const auto media = routeMedia(filePattern, ex, &id);
        if (!media)
            return;
        const QVariantMap cuts = ex->server()->property(kCutShortProperty).toMap();
        if (cuts.contains(id)) {
            const QVariantList cut = cuts.value(id).toList();
            serveCutShort(ex, media->path, media->contentType, cut.value(0).toLongLong(), cut.value(1).toBool());
            return;
        }
        const QVariantMap stalls = ex->server()->property(kStallProperty).toMap();
        serveFile(ex, media->path, media->contentType, stalls.contains(id) ? stalls.value(id).toLongLong() : -1,
                  throttleOf(*ex->server(), id) > 0 ? id : QString());
    });

    static const QString playlistPattern = QStringLiteral("/Audio/{id}/main.m3u8");
    server.route("GET", playlistPattern, [](const ExchangePtr &ex) {
        const auto media = routeMedia(playlistPattern, ex);
        if (!media)
            return;
        const HlsPackage *package = routePackage(ex, *media);
        if (!package)
            return;
        // Segment addresses carry the playlist's own query, token included, like the real server.
        const QByteArray query = ex->request().rawQuery.isEmpty() ? QByteArray() : "?" + ex->request().rawQuery;
        QByteArray out = "#EXTM3U\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-VERSION:7\n";
        out += "#EXT-X-TARGETDURATION:" + QByteArray::number(int(std::ceil(package->targetDuration))) + "\n";
        out += "#EXT-X-MEDIA-SEQUENCE:0\n";
        out += "#EXT-X-MAP:URI=\"hls1/main/-1.mp4" + query + "\"\n";
        for (qsizetype i = 0; i < package->segments.size(); ++i) {
            out += "#EXTINF:" + QByteArray::number(package->segments[i].duration, 'f', 6) + ", nodesc\n";
            out += "hls1/main/" + QByteArray::number(i) + ".mp4" + query + "\n";
        }
        out += "#EXT-X-ENDLIST\n";
        ex->send(Response{200, "application/vnd.apple.mpegurl", out, {}});
    });

    static const QString segmentPattern = QStringLiteral("/Audio/{id}/hls1/main/{segment}");
    server.route("GET", segmentPattern, [](const ExchangePtr &ex) {
        const auto media = routeMedia(segmentPattern, ex);
        if (!media)
            return;
        const QString segment = routeValue(segmentPattern, ex, QStringLiteral("segment"));
        if (!segment.endsWith(QLatin1String(".mp4"))) {
            ex->send(Response::empty(404));
            return;
        }
        const HlsPackage *package = routePackage(ex, *media);
        if (!package)
            return;
        bool ok = false;
        const int index = segment.chopped(4).toInt(&ok);
        QString file;
        if (ok && index == -1)
            file = initSegmentPath(*ex->server(), *package);
        else if (ok && index >= 0 && index < package->segments.size())
            file = package->segments[index].fileName;
        if (file.isEmpty()) {
            ex->send(Response::empty(404));
            return;
        }
        serveFile(ex, QDir(package->dir).filePath(file), "video/mp4");
    });
}

} // namespace lirra::standin
