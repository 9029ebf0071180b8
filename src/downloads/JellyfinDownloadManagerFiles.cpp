// Artwork files, deletion, removal of everything and the lyrics back-fill.

#include "JellyfinDownloadManager.h"

#include "StoreFileNames.h"
#include "api/AtomicFile.h"
#include "api/CustomHeaders.h"
#include "api/HTTPClient.h"
#include "api/LocalStorage.h"
#include "api/NetworkError.h"
#include "api/SameOriginRedirects.h"
#include "model/PlainFileName.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace lirra {

using DownloadError = JellyfinDownloadManager::DownloadError;

namespace {

constexpr qint64 kMaxImageBytes = 32 * 1024 * 1024;

// The body is an image when it starts like one of the formats a server sends.
bool looksLikeImage(const QByteArray &b)
{
    return b.startsWith("\xFF\xD8\xFF") || b.startsWith("\x89PNG\r\n\x1A\n") || b.startsWith("GIF87a")
        || b.startsWith("GIF89a") || (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") || b.startsWith("BM")
        || (b.size() >= 12 && b.mid(4, 4) == "ftyp" && (b.mid(8, 4) == "avif" || b.mid(8, 4) == "heic"))
        || b.startsWith("II*\0") || b.startsWith("MM\0*");
}

} // namespace

// ---- artwork

QCoro::Task<std::optional<QString>> JellyfinDownloadManager::fetchArtwork(QString itemId, QString imageTag,
                                                                          QString fileName)
{
    const QString path = downloads::childPath(m_artworkDirectory, fileName);
    if (path.isEmpty())
        throw DownloadError::invalidMetadata();
    if (QFileInfo(path).isFile())
        co_return fileName;

    const QUrl url = HTTPClient::makeURL(m_client.config().serverURL,
                                         QStringLiteral("/Items/") + HTTPClient::pathSegment(itemId) + QStringLiteral("/Images/Primary"),
                                         {{QStringLiteral("fillHeight"), "1024"},
                                          {QStringLiteral("fillWidth"), "1024"},
                                          {QStringLiteral("quality"), "96"},
                                          {QStringLiteral("v"), std::optional<QString>(imageTag)}});
    if (!url.isValid())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_artworkTimeoutMs);
    // The request carries the custom headers: a redirect never takes them to another host.
    followRedirectsOnSameOriginOnly(request);
    CustomHeaders::apply(request);

    QPointer<JellyfinDownloadManager> self(this);
    const quint64 generation = m_generation;
    QNetworkReply *reply = m_imageNetwork->get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64) {
        if (received > kMaxImageBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    reply->deleteLater();
    if (!self || self->m_retired || self->m_generation != generation)
        throw DownloadError::downloadCancelled();
    if (tooLarge)
        throw DownloadError::artworkDownloadFailed(
            std::make_exception_ptr(lirra::Error(QStringLiteral("The image is too large"))));
    if (isRefusedRedirect(reply->error()))
        throw DownloadError::artworkDownloadFailed(std::make_exception_ptr(NetworkError(reply->error())));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        // Nothing aborts the request but its time-out (the cancellations are handled above).
        const auto code = reply->error() == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : reply->error();
        throw DownloadError::artworkDownloadFailed(std::make_exception_ptr(NetworkError(code)));
    }
    if (status < 200 || status > 299)
        throw DownloadError::artworkDownloadFailed(std::make_exception_ptr(HTTPStatusError(status)));
    if (reply->error() != QNetworkReply::NoError)
        throw DownloadError::artworkDownloadFailed(std::make_exception_ptr(NetworkError(reply->error())));
    const QByteArray body = reply->readAll();
    // An error page or a proxy's sign-in page never becomes the album's artwork.
    if (!looksLikeImage(body))
        throw DownloadError::artworkDownloadFailed(
            std::make_exception_ptr(lirra::Error(QStringLiteral("The server did not send an image"))));
    if (!self)
        co_return std::nullopt;
    QDir().mkpath(m_artworkDirectory);
    QString why;
    if (!writeFileAtomically(path, body, &why))
        throw DownloadError::artworkDownloadFailed(
            std::make_exception_ptr(lirra::Error(QStringLiteral("The artwork could not be saved: ") + why)));
    co_return fileName;
}

QCoro::Task<std::optional<QString>> JellyfinDownloadManager::downloadArtwork(std::optional<QString> itemId,
                                                                             std::optional<QString> imageTag)
{
    if (!itemId || !imageTag)
        co_return std::nullopt;
    if (!isPlainFileName(*itemId + QStringLiteral(".jpg")))
        throw DownloadError::invalidMetadata();
    const QString id = *itemId, tag = *imageTag, fileName = id + QStringLiteral(".jpg");
    co_return co_await fetchArtwork(id, tag, fileName);
}

QCoro::Task<void> JellyfinDownloadManager::downloadPlaylistArtwork(QString playlistId, std::optional<QString> imageTag)
{
    if (!imageTag)
        co_return;
    const QString fileName = QStringLiteral("p_") + playlistId + QStringLiteral(".jpg");
    if (!isPlainFileName(fileName))
        throw DownloadError::invalidMetadata();
    const QString tag = *imageTag;
    co_await fetchArtwork(playlistId, tag, fileName);
}

void JellyfinDownloadManager::deleteAlbumArtworkIfUnused(const QString &albumId)
{
    for (const DownloadedTrack &t : std::as_const(m_index.tracks)) {
        if (t.albumId && *t.albumId == albumId)
            return;
    }
    const QString path = downloads::childPath(m_artworkDirectory, albumId + QStringLiteral(".jpg"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!QFile::remove(path))
        throw DownloadError::fileSystemError();
}

// ---- deletion

void JellyfinDownloadManager::deleteDownload(const QString &trackId)
{
    const auto it = m_index.tracks.constFind(trackId);
    if (it == m_index.tracks.constEnd() || isUnsaved(trackId)) // a record not on disk is still downloading
        return;
    const DownloadedTrack record = *it;

    if (record.originalFilePath) {
        try {
            m_fileDownloadManager->deleteFile(*record.originalFilePath);
        } catch (const std::exception &e) {
            qCInfo(lcStore, "Original file of %s already gone: %s", qPrintable(trackId), e.what());
        }
    } else if (m_hlsDownloadManager->hasAsset(trackId)) {
        // A package that is there but cannot be removed is a real failure; one that is already
        // gone is not.
        m_hlsDownloadManager->deleteAsset(trackId);
    }

    removeTrack(trackId);
    QString why;
    if (!saveIndex(&why)) {
        // The record stays on disk, so it stays here too; the row shows what is on disk now
        // (the audio may be gone already).
        putTrack(record);
        publish(trackId, downloadStatus(trackId));
        throw DownloadError::indexSaveFailed(why);
    }
    m_lyricsStore.remove(trackId);
    if (record.albumId) {
        try {
            deleteAlbumArtworkIfUnused(*record.albumId);
        } catch (const std::exception &e) {
            qCInfo(lcStore, "Album artwork kept: %s", e.what());
        }
    }
    Q_EMIT usageChanged();
    publish(trackId, DownloadStatus::notStarted());
}

void JellyfinDownloadManager::deletePlaylist(const QString &playlistId)
{
    const std::optional<DownloadedPlaylist> record =
        m_index.playlists.contains(playlistId) ? std::optional(m_index.playlists.take(playlistId)) : std::nullopt;
    QString why;
    if (!saveIndex(&why)) {
        if (record)
            m_index.playlists.insert(playlistId, *record);
        throw DownloadError::indexSaveFailed(why);
    }
    const QString path = downloads::childPath(m_artworkDirectory, QStringLiteral("p_") + playlistId + QStringLiteral(".jpg"));
    if (!path.isEmpty() && QFile::remove(path))
        Q_EMIT usageChanged();
}

void JellyfinDownloadManager::removeAllDownloads()
{
    // Running downloads end now, whatever phase they are in; each sees the new generation and
    // stops before writing into the emptied store. An aborted request may resume its download
    // right inside cancelRunningWork(), so the downloads are let go of first: none of them
    // publishes its end over the rows' new state.
    ++m_generation;
    // A write running now would bring the records back after the folder is emptied.
    dropPendingSaves();
    QStringList removed = m_index.tracks.keys();
    for (auto it = m_activeDownloads.cbegin(); it != m_activeDownloads.cend(); ++it) {
        if (!removed.contains(it.key()))
            removed.append(it.key());
    }
    m_activeDownloads.clear();
    cancelRunningWork();
    try {
        m_hlsDownloadManager->removeAll();
    } catch (const HLSDownloadManager::HLSDownloadError &) {
        throw DownloadError::fileSystemError();
    }
    const QString files = m_fileDownloadManager->downloadDirectory();
    if (QDir(files).exists() && (!QDir(files).removeRecursively() || !QDir().mkpath(files)))
        throw DownloadError::fileSystemError();
    if (QDir(m_downloadDirectory).exists()) {
        if (!QDir(m_downloadDirectory).removeRecursively() || !QDir().mkpath(m_downloadDirectory)
            || !QDir().mkpath(m_artworkDirectory))
            throw DownloadError::fileSystemError();
    }
    resetIndex();
    Q_EMIT indexChanged();
    // Rows that showed these tracks as downloaded learn that they are not.
    for (const QString &id : removed)
        publish(id, DownloadStatus::notStarted());
}

// ---- lyrics back-fill

QCoro::Task<void> JellyfinDownloadManager::backfillLyrics(std::shared_ptr<LocalStorage> storage)
{
    const QString flagKey = QStringLiteral("downloads.lyricsBackfilled.") + m_client.config().serverURL.toString();
    if (!storage || m_client.accessToken().isEmpty() || m_isBackfillingLyrics
        || storage->settingBool(flagKey).value_or(false))
        co_return;
    m_isBackfillingLyrics = true;
    QPointer<JellyfinDownloadManager> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = requestClient();
    const QStringList trackIds = m_index.tracks.keys();
    const LyricsStore lyrics = m_lyricsStore;

    for (const QString &trackId : trackIds) {
        if (lyrics.load(trackId))
            continue;
        try {
            const LyricDto answer = co_await client.getLyrics(trackId);
            try {
                lyrics.save(answer.Lyrics, trackId);
                if (self)
                    Q_EMIT self->usageChanged();
            } catch (const std::exception &e) {
                qCInfo(lcStore, "Lyrics of %s not stored: %s", qPrintable(trackId), e.what());
            }
        } catch (const NetworkError &) {
            // Offline or the server went away: try again at the next start.
            if (self)
                self->m_isBackfillingLyrics = false;
            co_return;
        } catch (const HTTPStatusError &e) {
            if (e.status() == 401 || e.status() == 403) {
                // The session is no longer accepted; a later start with a valid one tries again.
                if (self)
                    self->m_isBackfillingLyrics = false;
                co_return;
            }
        } catch (const std::exception &) {
            // This track has no usable lyrics; go on with the next.
        }
        if (!self)
            co_return;
        if (!self->isCurrent(generation)) {
            // Emptied or replaced meanwhile: what is left is not this pass's to fill.
            self->m_isBackfillingLyrics = false;
            co_return;
        }
    }
    if (!self)
        co_return;
    storage->setSettingBool(flagKey, true);
    m_isBackfillingLyrics = false;
}

} // namespace lirra
