#pragma once

// Downloads one original file over HTTP(S) into "FileDownloads" and names it <id>.<extension>.
//
// The body is written to disk as it arrives, into "FileDownloads/.partial/<id>", and renamed to
// its final name only once it is complete (2xx answer, every announced byte, flushed to disk).
// A dropped connection, an error answer, a body that is plainly not audio or a failed write
// removes the partial file, so a final name always holds a whole file. Requests carry only the
// server's custom headers; the address itself carries the access token. The transfers and the
// file writes run on threads of their own; only each download's end comes to the caller's.

#include "api/LirraError.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>
#include <optional>

class QNetworkReply;
class QThread;

namespace lirra {

class FileDownloadManager : public QObject
{
    Q_OBJECT
public:
    class FileDownloadError : public lirra::Error
    {
    public:
        enum class Case { downloadFailed, downloadNotFound, fileSystemError };

        static FileDownloadError downloadFailed(const QString &underlyingMessage);
        static FileDownloadError downloadNotFound();
        // `detail` (the operating system's reason) follows the case's text when given.
        static FileDownloadError fileSystemError(const QString &detail = {});

        Case errorCase() const { return m_case; }
        // downloadFailed: the underlying error's description.
        const QString &underlyingMessage() const { return m_underlying; }
        bool isCancellation() const { return m_cancelled; }

        static FileDownloadError cancelled();

    private:
        FileDownloadError(Case c, QString message, QString underlying = {});
        Case m_case;
        QString m_underlying;
        bool m_cancelled = false;
    };

    // The folder defaults to "FileDownloads" in the documents folder; it is created (a failure
    // is ignored: every download creates it again).
    explicit FileDownloadManager(std::optional<QString> directory = std::nullopt, QObject *parent = nullptr);
    ~FileDownloadManager() override;

    QString downloadDirectory() const { return m_directory; }

    // Fetches `url` and returns the saved file name (<id>.<extension>). Throws FileDownloadError
    // (error answer, not audio, shorter than `expectedSize` when that is given, cancelled, second
    // download of an id in flight, file system) or lirra::NetworkError (no answer, connection
    // lost, time-out).
    QCoro::Task<QString> download(QString id, QUrl url, std::optional<qint64> expectedSize = std::nullopt);

    // Removes <fileName> from the folder; throws fileSystemError when it cannot (also when the
    // file does not exist) or when the name is not a plain file name.
    void deleteFile(const QString &fileName);

    // Bytes of every file under the folder, at any depth.
    qint64 totalSize() const;

    bool isDownloading(const QString &id) const { return m_active.contains(id); }
    // Ends every running download; each fails with a cancellation error.
    void cancelAll();
    // Removes partial files left by an earlier run (not those of downloads running now).
    void discardPartials();

    // Idle time-out of a transfer: no byte for this long ends it (60 s).
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    // Test seam for a full disk: writes fail once this many body bytes have been written.
    void setWriteLimitForTesting(qint64 bytes) { m_writeLimit = bytes; }
    // Test seam: called after the partial file is complete and before it is renamed.
    void setBeforeRenameHookForTesting(std::function<void(const QString &id)> hook) { m_beforeRename = std::move(hook); }

    // The extension rule: "Content-Disposition" file name, then the MIME type table, else "audio".
    static QString extensionFor(const QByteArray &contentDisposition, const QByteArray &contentType);
    // True for answers that are plainly not audio (web pages, JSON, XML, plain text).
    static bool isNonAudioContentType(const QByteArray &contentType);

    static constexpr char kPartialFolder[] = ".partial";

private:
    static constexpr int kNetworkCount = 3;
    struct Job;
    class Transfers;
    QString partialDirectory() const;

    QString m_directory;
    // Threads with a network manager each (several: one manager holds at most six connections
    // to a host, and a list download of three albums runs nine transfers at once).
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<Transfers *> m_transfers; // each lives on its thread
    QHash<QString, std::shared_ptr<Job>> m_active;
    int m_transferTimeoutMs = 60000;
    qint64 m_writeLimit = -1;
    std::function<void(const QString &)> m_beforeRename;
};

} // namespace lirra
