#include "HLSDownloadManager.h"

#include "api/SameOriginRedirects.h"

#include "StoreFileNames.h"
#include "StreamPlaylist.h"
#include "api/AtomicFile.h"
#include "api/CustomHeaders.h"
#include "api/NetworkError.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcHls, "com.orvane-works.lirra-player.HLSDownloadManager")

namespace lirra {

using downloads::childPath;
using downloads::isPlainFileName;
using downloads::parseStreamPlaylist;
using downloads::urlForLog;
using HErr = HLSDownloadManager::HLSDownloadError;

namespace {

constexpr qint64 kMaxPlaylistBytes = 4 * 1024 * 1024;

QString defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("HLSDownloads"));
}

bool removeTree(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// The first box of an MP4 piece (or the sync byte of MPEG-TS) tells a media segment from an
// error page that came with a 2xx status.
bool looksLikeMedia(const QByteArray &head, bool isInit)
{
    if (head.size() >= 1 && static_cast<unsigned char>(head.at(0)) == 0x47)
        return true; // MPEG-TS
    if (head.size() < 8)
        return false;
    const QByteArray type = head.mid(4, 4);
    if (isInit)
        return type == "ftyp" || type == "styp" || type == "moov";
    return type == "moof" || type == "styp" || type == "sidx" || type == "emsg" || type == "prft" || type == "free";
}

// Qt ends a transfer that went idle past its time-out as "cancelled"; cancelAll marks its own.
QNetworkReply::NetworkError transportError(QNetworkReply::NetworkError code)
{
    return code == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : code;
}


// Turns a finished reply's transport failure or non-2xx status into the downloader's errors.
void checkAnswer(QNetworkReply *reply, const QUrl &url, const char *what)
{
    if (isRefusedRedirect(reply->error())) {
        qCWarning(lcHls, "%s redirected to another server, not followed: %s", what, qPrintable(urlForLog(url)));
        throw NetworkError(reply->error());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 && reply->error() != QNetworkReply::NoError)
        throw NetworkError(transportError(reply->error()));
    if (status < 200 || status > 299) {
        qCWarning(lcHls, "%s answered with status %d: %s", what, status, qPrintable(urlForLog(url)));
        throw HErr::downloadFailed(QStringLiteral("Unexpected server response"));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw NetworkError(transportError(reply->error()));
}

} // namespace

// ---- errors

HErr::HLSDownloadError(Case c, QString message, QString underlying)
    : lirra::Error(std::move(message)), m_case(c), m_underlying(std::move(underlying))
{
}

HErr HErr::downloadFailed(const QString &underlying)
{
    return HErr(Case::downloadFailed, QStringLiteral("Download failed: ") + underlying, underlying);
}
HErr HErr::invalidURL() { return HErr(Case::invalidURL, QStringLiteral("Invalid HLS stream URL")); }
HErr HErr::downloadNotFound()
{
    return HErr(Case::downloadNotFound, QStringLiteral("Download not found for the given ID"));
}
HErr HErr::assetNotFound() { return HErr(Case::assetNotFound, QStringLiteral("Downloaded asset file not found")); }
HErr HErr::fileSystemError(const QString &detail)
{
    QString message = QStringLiteral("File system error occurred");
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + detail;
    return HErr(Case::fileSystemError, message);
}
HErr HErr::cancelled()
{
    HErr e = downloadFailed(QStringLiteral("The download was cancelled"));
    e.m_cancelled = true;
    return e;
}

// ---- one running download

struct HLSDownloadManager::Job {
    QPointer<QNetworkReply> reply;
    QFile out;
    qint64 written = 0;
    bool cancelled = false;
};

HLSDownloadManager::HLSDownloadManager(std::optional<QString> directory, QObject *parent)
    : QObject(parent), m_directory(directory ? *directory : defaultDirectory()),
      m_nam(std::make_unique<QNetworkAccessManager>())
{
    // Playlist and segment requests carry the token and the custom headers.
    followRedirectsOnSameOriginOnly(*m_nam);
    QDir().mkpath(m_directory);
}

HLSDownloadManager::~HLSDownloadManager()
{
    cancelAll();
}

QString HLSDownloadManager::packagePath(const QString &id) const
{
    return childPath(m_directory, id + QLatin1String(kPackageSuffix));
}

QString HLSDownloadManager::partialDirectory() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(kPartialFolder));
}

QString HLSDownloadManager::mediaFilePath(const QString &packagePath)
{
    return QDir(packagePath).filePath(QString::fromLatin1(kMediaFileName));
}

bool HLSDownloadManager::hasAsset(const QString &id) const
{
    const QString path = packagePath(id);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

HLSDownloadManager::DownloadState HLSDownloadManager::downloadState(const QString &id) const
{
    if (hasAsset(id))
        return DownloadState::completed;
    if (m_active.contains(id))
        return DownloadState::downloading;
    if (m_failed.contains(id))
        return DownloadState::failed;
    return DownloadState::none;
}

QUrl HLSDownloadManager::localURL(const QString &id) const
{
    if (!hasAsset(id))
        throw HErr::assetNotFound();
    return QUrl::fromLocalFile(packagePath(id));
}

QCoro::Task<QByteArray> HLSDownloadManager::fetchPlaylist(std::shared_ptr<Job> job, QUrl url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    for (const auto &[name, value] : CustomHeaders::headersFor(url))
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_nam->get(request);
    job->reply = reply;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64) {
        if (received > kMaxPlaylistBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    reply->deleteLater();
    if (job->cancelled)
        throw HErr::cancelled();
    if (tooLarge)
        throw HErr::downloadFailed(QStringLiteral("The stream playlist is too large"));
    checkAnswer(reply, url, "Stream playlist");
    co_return reply->readAll();
}

QCoro::Task<void> HLSDownloadManager::fetchPiece(std::shared_ptr<Job> job, QUrl url, bool isInit)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    for (const auto &[name, value] : CustomHeaders::headersFor(url))
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_nam->get(request);
    job->reply = reply;
    reply->setReadBufferSize(4 * 1024 * 1024);

    struct PieceState {
        QByteArray head;
        bool checked = false;
        qint64 bytes = 0;
        std::optional<HErr> failure;
    };
    auto state = std::make_shared<PieceState>();
    const qint64 writeLimit = m_writeLimit;
    auto fail = [state, reply](HErr e) {
        if (!state->failure)
            state->failure = std::move(e);
        reply->abort();
    };
    auto write = [job, state, writeLimit, fail](const QByteArray &data) {
        if (writeLimit >= 0 && job->written + data.size() > writeLimit) {
            fail(HErr::fileSystemError(QStringLiteral("No space left on device")));
            return;
        }
        QString why;
        if (!writeAllTo(job->out, data, &why)) {
            fail(HErr::fileSystemError(why));
            return;
        }
        job->written += data.size();
        state->bytes += data.size();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, isInit, fail, write] {
        if (state->failure)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status <= 399)
            return; // the body of a redirect that was not followed; the answer check says why
        if (status < 200 || status > 299) {
            fail(HErr::downloadFailed(QStringLiteral("Unexpected server response")));
            return;
        }
        QByteArray chunk = reply->readAll();
        if (!state->checked) {
            state->head += chunk;
            if (state->head.size() < 8)
                return;
            if (!looksLikeMedia(state->head, isInit)) {
                fail(HErr::downloadFailed(QStringLiteral("The server did not send audio")));
                return;
            }
            state->checked = true;
            chunk = std::exchange(state->head, QByteArray());
        }
        write(chunk);
    });

    co_await reply;
    reply->deleteLater();
    if (job->cancelled)
        throw HErr::cancelled();
    if (state->failure)
        throw *state->failure;
    checkAnswer(reply, url, "Stream segment");
    if (!state->checked) {
        // A body shorter than one box header.
        if (!looksLikeMedia(state->head, isInit))
            throw HErr::downloadFailed(QStringLiteral("The server did not send audio"));
        write(state->head);
        if (state->failure)
            throw *state->failure;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != state->bytes)
        throw HErr::downloadFailed(QStringLiteral("The connection was lost before the stream was complete"));
}

QCoro::Task<void> HLSDownloadManager::download(QString id, QUrl url, std::optional<QString> title)
{
    Q_UNUSED(title);
    if (!isPlainFileName(id + QLatin1String(kPackageSuffix)))
        throw HErr::downloadFailed(QStringLiteral("The item id cannot be used as a file name"));
    if (hasAsset(id))
        co_return;
    const QString scheme = url.scheme();
    if (!url.toString().contains(QLatin1String(".m3u8")) && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw HErr::invalidURL();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw HErr::invalidURL(); // only the network is fetched from
    if (m_active.contains(id))
        throw HErr::downloadFailed(QStringLiteral("A download of this item is already running"));

    auto job = std::make_shared<Job>();
    m_active.insert(id, job);
    m_failed.remove(id);
    QPointer<HLSDownloadManager> self(this);
    const QString staging = childPath(partialDirectory(), id + QLatin1String(kPackageSuffix));
    const QString finalPath = packagePath(id);

    std::optional<HErr> failure;
    std::optional<NetworkError> networkFailure;
    try {
        removeTree(staging);
        if (!QDir().mkpath(staging))
            throw HErr::fileSystemError(QStringLiteral("The download folder cannot be created"));
        job->out.setFileName(mediaFilePath(staging));
        // Unbuffered: a full disk shows at the write that meets it, with its reason.
        if (!job->out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw HErr::fileSystemError(job->out.errorString());

        QByteArray body = co_await fetchPlaylist(job, url);
        if (!self)
            throw HErr::cancelled();
        if (!body.trimmed().startsWith("#EXTM3U"))
            throw HErr::downloadFailed(QStringLiteral("The server did not send a stream playlist"));
        QUrl playlistURL = url;
        downloads::StreamPlaylist playlist = parseStreamPlaylist(body, playlistURL);
        if (playlist.foreignOrigin)
            throw HErr::downloadFailed(QStringLiteral("The stream playlist points to another server"));
        if (playlist.variant && playlist.segments.isEmpty()) {
            playlistURL = *playlist.variant;
            body = co_await fetchPlaylist(job, playlistURL);
            if (!self)
                throw HErr::cancelled();
            if (!body.trimmed().startsWith("#EXTM3U"))
                throw HErr::downloadFailed(QStringLiteral("The server did not send a stream playlist"));
            playlist = parseStreamPlaylist(body, playlistURL);
        }
        if (playlist.foreignOrigin)
            throw HErr::downloadFailed(QStringLiteral("The stream playlist points to another server"));
        if (playlist.encrypted)
            throw HErr::downloadFailed(QStringLiteral("Encrypted streams cannot be downloaded"));
        if (playlist.segments.isEmpty() || !playlist.ended)
            throw HErr::downloadFailed(QStringLiteral("The stream playlist is incomplete"));

        if (playlist.init) {
            co_await fetchPiece(job, *playlist.init, true);
            if (!self)
                throw HErr::cancelled();
        }
        bool first = !playlist.init;
        for (const QUrl &segment : std::as_const(playlist.segments)) {
            co_await fetchPiece(job, segment, first);
            if (!self)
                throw HErr::cancelled();
            first = false;
        }
        if (!job->out.flush() || ::fsync(job->out.handle()) != 0)
            throw HErr::fileSystemError(job->out.errorString());
        job->out.close();
        if (job->cancelled)
            throw HErr::cancelled();
        removeTree(finalPath);
        if (finalPath.isEmpty() || !QDir().rename(staging, finalPath)) {
            qCWarning(lcHls, "Failed to move downloaded file: %s", qPrintable(id));
            throw HErr::fileSystemError(QStringLiteral("The package could not be moved into place"));
        }
    } catch (const HErr &e) {
        failure = e;
    } catch (const NetworkError &e) {
        networkFailure = e;
    }

    if (job->out.isOpen())
        job->out.close();
    if (self) {
        m_active.remove(id);
        if (failure || networkFailure)
            m_failed.insert(id);
    }
    if (failure || networkFailure) {
        removeTree(staging);
        qCWarning(lcHls, "Stream download failed for id=%s: %s", qPrintable(id),
                  qPrintable(failure ? failure->message() : networkFailure->message()));
        if (failure)
            throw *failure;
        throw *networkFailure;
    }
}

void HLSDownloadManager::deleteAsset(const QString &id)
{
    const QString path = packagePath(id);
    if (path.isEmpty() || !QFileInfo(path).isDir() || !QDir(path).removeRecursively())
        throw HErr::fileSystemError();
    m_active.remove(id);
    m_failed.remove(id);
}

void HLSDownloadManager::cancelAll()
{
    const auto jobs = m_active.values();
    for (const auto &job : jobs) {
        job->cancelled = true;
        if (job->reply)
            job->reply->abort();
    }
}

void HLSDownloadManager::removeAll()
{
    cancelAll();
    m_failed.clear();
    QDir dir(m_directory);
    if (!dir.exists())
        return;
    if (!dir.removeRecursively() || !QDir().mkpath(m_directory))
        throw HErr::fileSystemError();
}

qint64 HLSDownloadManager::totalSize() const
{
    qint64 total = 0;
    QDirIterator it(m_directory, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void HLSDownloadManager::discardPartials()
{
    QDir partial(partialDirectory());
    if (!partial.exists())
        return;
    for (const QString &name : partial.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QString id = name;
        if (id.endsWith(QLatin1String(kPackageSuffix)))
            id.chop(int(qstrlen(kPackageSuffix)));
        // Joined by hand: QDir would take a name starting with ":" for a resource path.
        if (!m_active.contains(id))
            removeTree(partialDirectory() + QLatin1Char('/') + name);
    }
}

} // namespace lirra
