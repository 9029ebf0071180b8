#pragma once

// Downloads a transcoded HLS stream into a stream package "<id>.movpkg" in "HLSDownloads".
//
// Package layout (what the audio layer opens): a folder "<id>.movpkg" holding one file
// "audio.mp4": the "#EXT-X-MAP" init segment followed by every media segment in playlist order,
// which is one plain fragmented-MP4 file that GStreamer's playbin plays from file://. Nothing
// else is kept; in particular no playlist text, whose addresses carry the access token.
//
// The media playlist, the init segment and every segment are fetched with the server's custom
// headers (their addresses carry the token), streamed into "HLSDownloads/.partial/<id>.movpkg"
// and the staged folder is renamed to "<id>.movpkg" only when every piece arrived whole, so a
// partial package never carries the final name.

#include "api/LirraError.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirra {

class HLSDownloadManager : public QObject
{
    Q_OBJECT
public:
    enum class DownloadState { none, downloading, completed, failed };

    class HLSDownloadError : public lirra::Error
    {
    public:
        enum class Case { downloadFailed, invalidURL, downloadNotFound, assetNotFound, fileSystemError };

        static HLSDownloadError downloadFailed(const QString &underlyingMessage);
        static HLSDownloadError invalidURL();
        static HLSDownloadError downloadNotFound();
        static HLSDownloadError assetNotFound();
        static HLSDownloadError fileSystemError(const QString &detail = {});
        static HLSDownloadError cancelled();

        Case errorCase() const { return m_case; }
        const QString &underlyingMessage() const { return m_underlying; }
        bool isCancellation() const { return m_cancelled; }

    private:
        HLSDownloadError(Case c, QString message, QString underlying = {});
        Case m_case;
        QString m_underlying;
        bool m_cancelled = false;
    };

    static constexpr char kPackageSuffix[] = ".movpkg";
    static constexpr char kMediaFileName[] = "audio.mp4";
    static constexpr char kPartialFolder[] = ".partial";

    // The folder defaults to "HLSDownloads" in the documents folder; it is created (a failure
    // is ignored).
    explicit HLSDownloadManager(std::optional<QString> directory = std::nullopt, QObject *parent = nullptr);
    ~HLSDownloadManager() override;

    QString downloadDirectory() const { return m_directory; }

    // Downloads the stream at `url` into <id>.movpkg; returns at once when the package exists.
    // Throws HLSDownloadError (invalidURL, downloadFailed for an error answer, a body that is not
    // a media segment, a cancellation or a second download of an id in flight; fileSystemError)
    // or lirra::NetworkError (no answer, connection lost, time-out).
    QCoro::Task<void> download(QString id, QUrl url, std::optional<QString> title = std::nullopt);

    bool hasAsset(const QString &id) const;
    DownloadState downloadState(const QString &id) const;
    // The package folder; throws assetNotFound when it is missing.
    QUrl localURL(const QString &id) const;
    // The package's media file (the address a player opens) for a package folder.
    static QString mediaFilePath(const QString &packagePath);

    // Removes <id>.movpkg; throws fileSystemError when it cannot, also when it does not exist.
    void deleteAsset(const QString &id);
    // Cancels every running download and empties the folder; throws fileSystemError.
    void removeAll();
    qint64 totalSize() const;

    void cancelAll();
    void discardPartials();
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    // Test seam for a full disk: writes fail once this many bytes have been written.
    void setWriteLimitForTesting(qint64 bytes) { m_writeLimit = bytes; }

private:
    struct Job;
    QString packagePath(const QString &id) const;
    QString partialDirectory() const;
    QCoro::Task<QByteArray> fetchPlaylist(std::shared_ptr<Job> job, QUrl url);
    QCoro::Task<void> fetchPiece(std::shared_ptr<Job> job, QUrl url, bool isInit);

    QString m_directory;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    QHash<QString, std::shared_ptr<Job>> m_active;
    QSet<QString> m_failed;
    int m_transferTimeoutMs = 60000;
    qint64 m_writeLimit = -1;
};

} // namespace lirra
