#include "FileDownloadManager.h"

#include "api/SameOriginRedirects.h"

#include "StoreFileNames.h"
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
#include <QStandardPaths>
#include <QThread>
#include <QCoroSignal>
#include <algorithm>
#include <atomic>



Q_LOGGING_CATEGORY(lcFileDownload, "com.orvane-works.lirra-player.FileDownloadManager")

namespace lirra {

using downloads::childPath;
using downloads::isPlainExtension;
using downloads::isPlainFileName;
using downloads::urlForLog;

namespace {

QString defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("FileDownloads"));
}

qint64 sizeOfTree(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The media type of the answer, lower case, without parameters. After a followed redirect Qt
// may hand over the redirect's own "Content-Type" joined to the answer's ("text/plain,
// audio/flac"): the last one is the answer's.
QByteArray mediaType(const QByteArray &contentType)
{
    return contentType.split(',').last().split(';').first().trimmed().toLower();
}

// Qt ends a transfer that went idle past its time-out as "cancelled"; cancelAll marks its own.
QNetworkReply::NetworkError transportError(QNetworkReply::NetworkError code)
{
    return code == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : code;
}

} // namespace

// ---- errors

FileDownloadManager::FileDownloadError::FileDownloadError(Case c, QString message, QString underlying)
    : lirra::Error(std::move(message)), m_case(c), m_underlying(std::move(underlying))
{
}

FileDownloadManager::FileDownloadError FileDownloadManager::FileDownloadError::downloadFailed(const QString &underlying)
{
    return FileDownloadError(Case::downloadFailed, QStringLiteral("Download failed: ") + underlying, underlying);
}

FileDownloadManager::FileDownloadError FileDownloadManager::FileDownloadError::downloadNotFound()
{
    return FileDownloadError(Case::downloadNotFound, QStringLiteral("Downloaded file not found"));
}

FileDownloadManager::FileDownloadError FileDownloadManager::FileDownloadError::fileSystemError(const QString &detail)
{
    QString message = QStringLiteral("File system error occurred");
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + detail;
    return FileDownloadError(Case::fileSystemError, message);
}

FileDownloadManager::FileDownloadError FileDownloadManager::FileDownloadError::cancelled()
{
    FileDownloadError e = downloadFailed(QStringLiteral("The download was cancelled"));
    e.m_cancelled = true;
    return e;
}

// ---- one running download

// The transfer's side (reply, file, written bytes, failure) belongs to the transfers' thread
// until `ended` is sent on the caller's; from then on the caller reads what it left.
struct FileDownloadManager::Job {
    // Caller's thread.
    std::unique_ptr<QObject> endedNotifier;
    int network = 0; // index into the transfer threads
    std::atomic<bool> cancelled{false};
    // Transfers' thread until the end.
    QPointer<QNetworkReply> reply;
    QFile file;
    qint64 written = 0;
    bool started = false;
    std::optional<FileDownloadError> failure;
    QString extension;
    // What the answer said, kept when the reply goes.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QVariant contentLength;
    bool flushed = false;
    QString flushError;
};

namespace {
// Sent on the caller's thread when a transfer has ended.
class EndedNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ended();
};
} // namespace

class FileDownloadManager::Transfers : public QObject
{
public:
    // On the transfers' thread.
    QNetworkAccessManager *network()
    {
        if (!m_network)
            m_network = std::make_unique<QNetworkAccessManager>();
        return m_network.get();
    }

    void start(const std::shared_ptr<Job> &job, const QNetworkRequest &request, const QString &partialDir,
               const QString &partialPath, qint64 writeLimit)
    {
        if (job->cancelled) {
            job->failure = FileDownloadError::cancelled();
            return end(job);
        }
        QNetworkReply *reply = network()->get(request);
        job->reply = reply;
        // Keep only a bounded amount in memory when the disk is slower than the network.
        reply->setReadBufferSize(4 * 1024 * 1024);

        auto fail = [job](FileDownloadError error) {
            if (!job->failure)
                job->failure = std::move(error);
            if (job->reply)
                job->reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [job, reply, partialDir, partialPath, writeLimit, fail] {
            if (job->failure)
                return;
            if (!job->started) {
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status >= 300 && status <= 399)
                    return; // the body of a redirect that was not followed
                if (status < 200 || status > 299) {
                    fail(FileDownloadError::downloadFailed(QStringLiteral("Unexpected server response")));
                    return;
                }
                const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
                if (isNonAudioContentType(type)) {
                    fail(FileDownloadError::downloadFailed(QStringLiteral("The server did not send an audio file")));
                    return;
                }
                job->extension = extensionFor(reply->rawHeader("Content-Disposition"), type);
                QDir().mkpath(partialDir);
                QFile::remove(partialPath);
                job->file.setFileName(partialPath);
                // Unbuffered: a full disk shows at the write that meets it, with its reason.
                if (!job->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
                    fail(FileDownloadError::fileSystemError(job->file.errorString()));
                    return;
                }
                job->started = true;
            }
            const QByteArray chunk = reply->readAll();
            if (chunk.isEmpty())
                return;
            if (writeLimit >= 0 && job->written + chunk.size() > writeLimit) {
                fail(FileDownloadError::fileSystemError(QStringLiteral("No space left on device")));
                return;
            }
            QString why;
            if (!writeAllTo(job->file, chunk, &why)) {
                fail(FileDownloadError::fileSystemError(why));
                return;
            }
            job->written += chunk.size();
        });
        QObject::connect(reply, &QNetworkReply::finished, this, [this, job, reply] {
            job->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            job->error = reply->error();
            job->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            job->contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
            if (job->file.isOpen()) {
                job->flushed = job->file.flush();
                if (!job->flushed)
                    job->flushError = job->file.errorString();
                job->file.close();
            }
            reply->deleteLater();
            end(job);
        });
    }

    void abort(const std::shared_ptr<Job> &job)
    {
        if (job->reply)
            job->reply->abort();
    }

    // Ends every transfer and lets the managers go (before the thread ends).
    void shutDown()
    {
        if (m_network) {
            for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
                reply->abort();
        }
        m_network.reset();
    }

private:
    static void end(const std::shared_ptr<Job> &job)
    {
        QObject *notifier = job->endedNotifier.get();
        QMetaObject::invokeMethod(notifier, [notifier] { Q_EMIT static_cast<EndedNotifier *>(notifier)->ended(); },
                                  Qt::QueuedConnection);
    }

    std::unique_ptr<QNetworkAccessManager> m_network;
};

FileDownloadManager::FileDownloadManager(std::optional<QString> directory, QObject *parent)
    : QObject(parent), m_directory(directory ? *directory : defaultDirectory())
{
    for (int i = 0; i < kNetworkCount; ++i) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("FileDownloads"));
        auto *transfers = new Transfers;
        transfers->moveToThread(thread.get());
        QObject::connect(thread.get(), &QThread::finished, transfers, &QObject::deleteLater);
        thread->start();
        m_threads.push_back(std::move(thread));
        m_transfers.push_back(transfers);
    }
    QDir().mkpath(m_directory);
}

FileDownloadManager::~FileDownloadManager()
{
    cancelAll();
    // Every transfer ends (its download fails as cancelled, once the caller's loop runs) and the
    // managers go on their own thread.
    for (Transfers *transfers : m_transfers)
        QMetaObject::invokeMethod(transfers, [transfers] { transfers->shutDown(); }, Qt::BlockingQueuedConnection);
    for (const auto &thread : m_threads) {
        thread->quit();
        thread->wait();
    }
}

QString FileDownloadManager::partialDirectory() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(kPartialFolder));
}

QString FileDownloadManager::extensionFor(const QByteArray &contentDisposition, const QByteArray &contentType)
{
    if (!contentDisposition.isEmpty()) {
        const QString header = QString::fromUtf8(contentDisposition);
        for (const QString &rawPart : header.split(QLatin1Char(';'))) {
            const QString part = rawPart.trimmed();
            if (!part.toLower().startsWith(QLatin1String("filename=")))
                continue;
            QString name = part.mid(9);
            while (!name.isEmpty() && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')))
                name.remove(0, 1);
            while (!name.isEmpty() && (name.back() == QLatin1Char('"') || name.back() == QLatin1Char('\'')))
                name.chop(1);
            const QString last = name.section(QLatin1Char('/'), -1);
            const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
            const QString ext = dot >= 0 ? last.mid(dot + 1) : QString();
            // The server's name is outside input: only a short alphanumeric extension is kept.
            if (isPlainExtension(ext))
                return ext;
        }
    }
    static const QHash<QByteArray, QString> table{
        {"audio/flac", QStringLiteral("flac")}, {"audio/x-wav", QStringLiteral("wav")},
        {"audio/wav", QStringLiteral("wav")},   {"audio/mpeg", QStringLiteral("mp3")},
        {"audio/aac", QStringLiteral("aac")},   {"audio/x-m4a", QStringLiteral("m4a")},
        {"audio/mp4", QStringLiteral("m4a")},   {"audio/ogg", QStringLiteral("ogg")},
    };
    const QByteArray mime = mediaType(contentType);
    const auto it = table.find(mime);
    return it != table.end() ? *it : QStringLiteral("audio");
}

bool FileDownloadManager::isNonAudioContentType(const QByteArray &contentType)
{
    const QByteArray mime = mediaType(contentType);
    return mime.startsWith("text/") || mime == "application/json" || mime.endsWith("+json")
        || mime.endsWith("/xml") || mime.endsWith("+xml") || mime == "application/xhtml+xml";
}

QCoro::Task<QString> FileDownloadManager::download(QString id, QUrl url, std::optional<qint64> expectedSize)
{
    qCInfo(lcFileDownload, "Starting download: id=%s url=%s", qPrintable(id), qPrintable(urlForLog(url)));
    if (!isPlainFileName(id))
        throw FileDownloadError::downloadFailed(QStringLiteral("The item id cannot be used as a file name"));
    if (m_active.contains(id))
        throw FileDownloadError::downloadFailed(QStringLiteral("A download of this item is already running"));

    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    // The custom headers may hold a proxy secret: never follow a redirect to another origin.
    followRedirectsOnSameOriginOnly(request);
    for (const auto &[name, value] : CustomHeaders::headersFor(url))
        request.setRawHeader(name, value);

    auto job = std::make_shared<Job>();
    job->endedNotifier = std::make_unique<EndedNotifier>();
    m_active.insert(id, job);
    QPointer<FileDownloadManager> self(this);
    const QString partialDir = partialDirectory();
    const QString partialPath = childPath(partialDir, id);
    const qint64 writeLimit = m_writeLimit;

    // The least busy manager, so no transfer queues behind another one's connection limit.
    std::vector<int> busy(kNetworkCount, 0);
    for (const auto &other : std::as_const(m_active))
        if (other != job)
            ++busy[size_t(other->network)];
    job->network = int(std::min_element(busy.begin(), busy.end()) - busy.begin());
    auto *notifier = static_cast<EndedNotifier *>(job->endedNotifier.get());
    Transfers *transfers = m_transfers[size_t(job->network)];
    QMetaObject::invokeMethod(transfers, [transfers, job, request, partialDir, partialPath, writeLimit] {
        transfers->start(job, request, partialDir, partialPath, writeLimit);
    }, Qt::QueuedConnection);

    co_await qCoro(notifier, &EndedNotifier::ended);

    // Whatever the outcome, the job ends here.
    const auto cleanup = [&] {
        if (self)
            self->m_active.remove(id);
    };

    const int status = job->status;
    if (!job->failure && job->cancelled)
        job->failure = FileDownloadError::cancelled();
    if (!job->failure && isRefusedRedirect(job->error)) {
        qCWarning(lcFileDownload, "Download of id=%s refused: redirected to another server", qPrintable(id));
        QFile::remove(partialPath);
        cleanup();
        throw NetworkError(job->error);
    }
    if (!job->failure && job->error != QNetworkReply::NoError && (status < 200 || status > 299)) {
        if (status == 0) {
            qCWarning(lcFileDownload, "Download task failed for id=%s: %s", qPrintable(id),
                      qPrintable(NetworkError::describe(transportError(job->error))));
            QFile::remove(partialPath);
            cleanup();
            throw NetworkError(transportError(job->error));
        }
    }
    if (!job->failure && (status < 200 || status > 299)) {
        qCWarning(lcFileDownload, "Download failed for id=%s: unexpected status code %d", qPrintable(id),
                  status ? status : -1);
        job->failure = FileDownloadError::downloadFailed(QStringLiteral("Unexpected server response"));
    }
    if (!job->failure && job->error != QNetworkReply::NoError) {
        // A 2xx answer whose body broke off.
        qCWarning(lcFileDownload, "Download task failed for id=%s: %s", qPrintable(id),
                  qPrintable(NetworkError::describe(transportError(job->error))));
        QFile::remove(partialPath);
        cleanup();
        throw NetworkError(transportError(job->error));
    }
    if (!job->failure) {
        // A 2xx answer with an empty body never opened the file.
        if (!job->started) {
            if (isNonAudioContentType(job->contentType))
                job->failure = FileDownloadError::downloadFailed(QStringLiteral("The server did not send an audio file"));
            else
                job->failure = FileDownloadError::downloadFailed(QStringLiteral("The server sent an empty file"));
        } else {
            const QVariant &length = job->contentLength;
            if (length.isValid() && length.toLongLong() != job->written) {
                job->failure = FileDownloadError::downloadFailed(QStringLiteral("The connection was lost before the file was complete"));
            } else if (expectedSize && *expectedSize > 0 && job->written < *expectedSize) {
                // A body that ends with the connection, or a length that matches a cut-off file:
                // only the library's own size shows that the file is not whole.
                qCWarning(lcFileDownload, "Download of id=%s ended after %lld of %lld bytes", qPrintable(id),
                          qint64(job->written), qint64(*expectedSize));
                job->failure = FileDownloadError::downloadFailed(
                    QStringLiteral("The server sent %1 of the file's %2 bytes").arg(job->written).arg(*expectedSize));
            }
        }
    }
    if (job->failure) {
        if (!job->failure->isCancellation() && job->failure->errorCase() == FileDownloadError::Case::fileSystemError)
            qCWarning(lcFileDownload, "Failed to save download id=%s: %s", qPrintable(id), qPrintable(job->failure->message()));
        else if (job->failure->isCancellation())
            qCInfo(lcFileDownload, "Download cancelled: id=%s", qPrintable(id));
        QFile::remove(partialPath);
        cleanup();
        throw *job->failure;
    }

    // Complete: every byte is handed to the system before the final name can point at them. (No
    // fsync: a killed process loses nothing the kernel holds, and forcing 200 MB to disk would
    // make every download wait for the disk; the index itself is written with a full sync.)
    const bool ok = job->flushed;
    cleanup();
    if (!ok || !self) {
        QFile::remove(partialPath);
        throw FileDownloadError::fileSystemError(ok ? QString() : job->flushError);
    }
    if (m_beforeRename)
        m_beforeRename(id);

    const QString fileName = id + QLatin1Char('.') + job->extension;
    const QString destination = childPath(m_directory, fileName);
    QDir().mkpath(m_directory);
    if (QFileInfo::exists(destination))
        QFile::remove(destination);
    if (destination.isEmpty() || !QFile::rename(partialPath, destination)) {
        qCWarning(lcFileDownload, "Failed to save download id=%s: cannot move the file into place", qPrintable(id));
        QFile::remove(partialPath);
        throw FileDownloadError::fileSystemError(QStringLiteral("The file could not be moved into place"));
    }
    qCInfo(lcFileDownload, "Download complete: id=%s saved as %s", qPrintable(id), qPrintable(fileName));
    co_return fileName;
}

void FileDownloadManager::deleteFile(const QString &fileName)
{
    qCInfo(lcFileDownload, "Deleting download: filename=%s", qPrintable(fileName));
    const QString path = childPath(m_directory, fileName);
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.remove()) {
        qCWarning(lcFileDownload, "Failed to delete %s: %s", qPrintable(fileName),
                  qPrintable(path.isEmpty() ? QStringLiteral("not a plain file name") : file.errorString()));
        throw FileDownloadError::fileSystemError();
    }
}

qint64 FileDownloadManager::totalSize() const
{
    return sizeOfTree(m_directory);
}

void FileDownloadManager::cancelAll()
{
    const auto jobs = m_active.values();
    for (const auto &job : jobs) {
        job->cancelled = true;
        Transfers *transfers = m_transfers[size_t(job->network)];
        QMetaObject::invokeMethod(transfers, [transfers, job] { transfers->abort(job); }, Qt::QueuedConnection);
    }
}

void FileDownloadManager::discardPartials()
{
    QDir partial(partialDirectory());
    if (!partial.exists())
        return;
    for (const QString &name : partial.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Joined by hand: QDir would take a name starting with ":" for a resource path.
        if (!m_active.contains(name))
            QFile::remove(partialDirectory() + QLatin1Char('/') + name);
    }
}

} // namespace lirra

#include "FileDownloadManager.moc"
