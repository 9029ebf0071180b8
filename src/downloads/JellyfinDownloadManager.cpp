#include "JellyfinDownloadManager.h"
#include <coroutine>
#include <QTimer>
#include <QFutureWatcher>

#include "StoreFileNames.h"
#include "api/AtomicFile.h"
#include "api/SameOriginRedirects.h"
#include "model/PlainFileName.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcStore, "com.orvane-works.lirra-player.JellyfinDownloadManager")

namespace lirra {

using DownloadError = JellyfinDownloadManager::DownloadError;

namespace {

QString describe(const std::exception_ptr &error)
{
    return error ? errorText(error) : QString();
}

qint64 sizeOfTree(const QString &dir)
{
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// One live store per folder in the process.
QHash<QString, QPointer<JellyfinDownloadManager>> &owners()
{
    static QHash<QString, QPointer<JellyfinDownloadManager>> map;
    return map;
}

QString ownerKey(const QString &dir)
{
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

} // namespace

// ---- errors

DownloadError::DownloadError(Case c, QString message, std::exception_ptr underlying)
    : lirra::Error(std::move(message)), m_case(c), m_underlying(std::move(underlying))
{
}

DownloadError DownloadError::metadataFetchFailed(std::exception_ptr u)
{
    return DownloadError(Case::metadataFetchFailed, QStringLiteral("Failed to fetch track metadata: ") + describe(u), u);
}
DownloadError DownloadError::artworkDownloadFailed(std::exception_ptr u)
{
    return DownloadError(Case::artworkDownloadFailed, QStringLiteral("Failed to download album artwork: ") + describe(u), u);
}
DownloadError DownloadError::hlsDownloadFailed(std::exception_ptr u)
{
    return DownloadError(Case::hlsDownloadFailed, QStringLiteral("Failed to download HLS stream: ") + describe(u), u);
}
DownloadError DownloadError::originalDownloadFailed(std::exception_ptr u)
{
    return DownloadError(Case::originalDownloadFailed, QStringLiteral("Failed to download original file: ") + describe(u), u);
}
DownloadError DownloadError::trackNotFound()
{
    return DownloadError(Case::trackNotFound, QStringLiteral("Track not found in downloads"));
}
DownloadError DownloadError::fileSystemError(const QString &detail)
{
    QString message = QStringLiteral("File system operation failed");
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + detail;
    return DownloadError(Case::fileSystemError, message);
}
DownloadError DownloadError::invalidMetadata()
{
    return DownloadError(Case::invalidMetadata, QStringLiteral("Invalid or missing track metadata"));
}
DownloadError DownloadError::trackAlreadyDownloaded()
{
    return DownloadError(Case::trackAlreadyDownloaded, QStringLiteral("Track is already downloaded"));
}
DownloadError DownloadError::trackCurrentlyDownloading()
{
    return DownloadError(Case::trackCurrentlyDownloading, QStringLiteral("Track is currently being downloaded"));
}
DownloadError DownloadError::indexSaveFailed(const QString &detail)
{
    return DownloadError(Case::indexSaveFailed, QStringLiteral("Failed to save the download index: ") + detail);
}
DownloadError DownloadError::downloadCancelled()
{
    return DownloadError(Case::downloadCancelled, QStringLiteral("The download was cancelled"));
}

// ---- construction

JellyfinDownloadManager::JellyfinDownloadManager(JellyfinClient client, std::unique_ptr<HLSDownloadManager> hls,
                                                 std::unique_ptr<FileDownloadManager> file,
                                                 std::optional<QString> directory, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_hlsDownloadManager(std::move(hls)),
      m_fileDownloadManager(std::move(file)), m_downloadDirectory(directory ? *directory : downloadsFolder()),
      m_artworkDirectory(QDir(m_downloadDirectory).filePath(QStringLiteral("artwork"))),
      m_metadataFilePath(QDir(m_downloadDirectory).filePath(QStringLiteral("metadata.json"))),
      m_lyricsStore(QDir(m_downloadDirectory).filePath(QStringLiteral("lyrics"))),
      m_statusPublisher(new DownloadStatusPublisher(this)), m_imageNetwork(std::make_unique<QNetworkAccessManager>())
{
    // An older store over the same folder (an earlier sign-in) stops before this one reads.
    const QString key = ownerKey(m_downloadDirectory);
    if (auto previous = owners().value(key); previous && previous != this)
        previous->retire();
    owners().insert(key, this);

    followRedirectsOnSameOriginOnly(*m_imageNetwork);
    QDir().mkpath(m_downloadDirectory);
    QDir().mkpath(m_artworkDirectory);
    m_fileDownloadManager->discardPartials();
    m_hlsDownloadManager->discardPartials();
    loadIndex();
    encodeReadRecords();
}

namespace {
QByteArray encodedTrack(const QString &key, const DownloadedTrack &record)
{
    return json::serialize(QJsonValue(key)) + ':' + json::encode(record);
}
} // namespace

void JellyfinDownloadManager::encodeReadRecords()
{
    if (m_index.tracks.isEmpty())
        return;
    // A copy: the records are shared, not duplicated, and the thread never sees later changes.
    m_encodingRead = QtConcurrent::run([tracks = m_index.tracks] {
        QHash<QString, QByteArray> out;
        out.reserve(tracks.size());
        for (auto it = tracks.cbegin(); it != tracks.cend(); ++it) {
            try {
                out.insert(it.key(), encodedTrack(it.key(), it.value()));
            } catch (const json::JsonError &) {
                // Encoded again at the save, which reports it.
            }
        }
        return out;
    });
}

void JellyfinDownloadManager::takeEncodedReadRecords()
{
    if (!m_encodingRead.isValid())
        return;
    const QHash<QString, QByteArray> encoded = m_encodingRead.result();
    for (auto it = encoded.cbegin(); it != encoded.cend(); ++it) {
        if (!m_changedSinceRead.contains(it.key()) && m_index.tracks.contains(it.key()))
            m_encodedTracks.insert(it.key(), it.value());
    }
    m_encodingRead = {};
    m_changedSinceRead.clear();
}

JellyfinDownloadManager::~JellyfinDownloadManager()
{
    // Running downloads end while every member is still alive; they see a retired store and
    // write nothing.
    m_retired = true;
    dropPendingSaves();
    cancelRunningWork();
    const QString key = ownerKey(m_downloadDirectory);
    if (owners().value(key) == this)
        owners().remove(key);
}

void JellyfinDownloadManager::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    qCInfo(lcStore, "A newer store took over %s; this one stops writing", qPrintable(m_downloadDirectory));
    dropPendingSaves();
    cancelRunningWork();
}

void JellyfinDownloadManager::dropPendingSaves()
{
    waitForIndexWrite();
    m_writingSaves = std::exchange(m_pendingSaves, {});
    settlePendingSaves(QStringLiteral("the download was cancelled"));
}

void JellyfinDownloadManager::cancelRunningWork()
{
    m_requests->abortAll();
    m_requests = std::make_shared<RequestGroup>();
    for (QNetworkReply *reply : m_imageNetwork->findChildren<QNetworkReply *>())
        reply->abort();
    m_fileDownloadManager->cancelAll();
    m_hlsDownloadManager->cancelAll();
}

namespace {

// The records of one map ("tracks" or "playlists") that read; the others go to `refused`.
template <typename Record>
QMap<QString, Record> readRecordsKeepingValid(const QJsonObject &records, QJsonObject &refused, QStringList &why)
{
    QMap<QString, Record> out;
    for (auto it = records.begin(); it != records.end(); ++it) {
        try {
            out.insert(it.key(), json::fromValue<Record>(it.value()));
        } catch (const json::JsonError &e) {
            refused.insert(it.key(), it.value());
            why.append(e.within(it.key()).message());
        }
    }
    return out;
}

} // namespace

void JellyfinDownloadManager::loadIndex()
{
    QFile file(m_metadataFilePath);
    if (!file.exists())
        return;
    QString problem;
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        bytes = file.readAll();
        file.close();
        try {
            m_index = json::decode<DownloadMetadataIndex>(bytes);
            return;
        } catch (const lirra::Error &e) {
            problem = e.message();
        }
        if (keepValidRecords(bytes))
            return;
    }
    // Kept for the user (and for recovery) instead of being overwritten by the next save.
    resetIndex();
    const QString aside = setAsidePath();
    if (QFile::rename(m_metadataFilePath, aside) || (QFile::copy(m_metadataFilePath, aside) && QFile::remove(m_metadataFilePath)))
        qCWarning(lcStore, "The download index could not be read (%s); moved aside as %s, starting empty",
                  qPrintable(problem), qPrintable(QFileInfo(aside).fileName()));
    else
        qCCritical(lcStore, "The download index could not be read (%s) and could not be moved aside", qPrintable(problem));
}

QString JellyfinDownloadManager::setAsidePath() const
{
    return m_metadataFilePath + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentSecsSinceEpoch());
}

// An index whose shape is right but some of whose records do not read (a file name that leaves
// the store, a missing field): those records alone go to the set-aside file, the others stay.
bool JellyfinDownloadManager::keepValidRecords(const QByteArray &bytes)
{
    QJsonValue document;
    try {
        document = json::parse(bytes);
    } catch (const json::JsonError &) {
        return false;
    }
    const QJsonValue tracks = document.toObject().value(QLatin1String("tracks"));
    const QJsonValue playlists = document.toObject().value(QLatin1String("playlists"));
    if (!document.isObject() || !tracks.isObject() || !(playlists.isObject() || playlists.isNull() || playlists.isUndefined()))
        return false;

    QJsonObject refusedTracks, refusedPlaylists;
    QStringList why;
    DownloadMetadataIndex index;
    index.tracks = readRecordsKeepingValid<DownloadedTrack>(tracks.toObject(), refusedTracks, why);
    index.playlists = readRecordsKeepingValid<DownloadedPlaylist>(playlists.toObject(), refusedPlaylists, why);
    const QJsonObject refused{{QStringLiteral("tracks"), refusedTracks}, {QStringLiteral("playlists"), refusedPlaylists}};
    const QString aside = setAsidePath();
    QString failure;
    if (!writeFileAtomically(aside, json::serialize(refused), &failure)) {
        qCCritical(lcStore, "Records of the download index that cannot be read could not be set aside: %s",
                   qPrintable(failure));
        return false;
    }
    resetIndex();
    m_index = std::move(index);
    qCWarning(lcStore, "%lld records of the download index could not be read (%s); set aside in %s, the others kept",
              qlonglong(refusedTracks.size() + refusedPlaylists.size()), qPrintable(why.join(QStringLiteral("; "))),
              qPrintable(QFileInfo(aside).fileName()));
    // The index on disk holds the readable records only, so they are not set aside again.
    QString saveProblem;
    if (!saveIndex(&saveProblem))
        qCWarning(lcStore, "The download index keeps the set-aside records until the next save: %s",
                  qPrintable(saveProblem));
    return true;
}

bool JellyfinDownloadManager::saveIndex(QString *error)
{
    waitForIndexWrite();
    auto fail = [&](const QString &why) {
        qCWarning(lcStore, "Failed to save metadata index: %s", qPrintable(why));
        if (error)
            *error = why;
        // The waiting records get their own write, after the caller took its change back out.
        if (!m_pendingSaves.isEmpty())
            QTimer::singleShot(0, this, [this] { startIndexWrite(); });
        return false;
    };
    if (m_retired)
        return fail(QStringLiteral("a newer sign-in owns the download folder"));
    QByteArray bytes;
    try {
        bytes = encodeIndex();
    } catch (const lirra::Error &e) {
        return fail(e.message());
    }
    QDir().mkpath(m_downloadDirectory);
    QString why;
    if (!writeFileAtomically(m_metadataFilePath, bytes, &why))
        return fail(why);
    // The waiting records went into this write.
    m_writingSaves = std::exchange(m_pendingSaves, {});
    settlePendingSaves(std::nullopt);
    Q_EMIT indexChanged();
    return true;
}

struct JellyfinDownloadManager::PendingSave {
    QString trackId;
    std::optional<DownloadedTrack> previous;
    bool done = false;
    std::optional<QString> failure;
    std::coroutine_handle<> waiting;
};

QCoro::Task<std::optional<QString>> JellyfinDownloadManager::recordTrack(DownloadedTrack record)
{
    auto save = std::make_shared<PendingSave>();
    save->trackId = record.trackId;
    if (m_index.tracks.contains(record.trackId))
        save->previous = m_index.tracks.value(record.trackId);
    putTrack(record);
    m_pendingSaves.append(save);
    startIndexWrite();
    // Holds a plain pointer: GCC 12 mishandles non-trivial temporaries inside co_await.
    struct Settled {
        PendingSave *save;
        bool await_ready() const noexcept { return save->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { save->waiting = h; }
        void await_resume() const noexcept {}
    };
    if (!save->done)
        co_await Settled{save.get()};
    // Only `save` from here: the store may be gone.
    co_return save->failure;
}

void JellyfinDownloadManager::startIndexWrite()
{
    if (m_indexWriteRunning || m_pendingSaves.isEmpty())
        return;
    m_writingSaves = std::exchange(m_pendingSaves, {});
    if (m_retired) {
        settlePendingSaves(QStringLiteral("a newer sign-in owns the download folder"));
        return;
    }
    QByteArray bytes;
    try {
        bytes = encodeIndex();
    } catch (const lirra::Error &e) {
        settlePendingSaves(e.message());
        return;
    }
    QDir().mkpath(m_downloadDirectory);
    m_indexWriteRunning = true;
    const quint64 serial = ++m_indexWriteSerial;
    m_indexWrite = QtConcurrent::run([path = m_metadataFilePath, bytes] {
        QString why;
        if (writeFileAtomically(path, bytes, &why))
            return QString();
        return why.isEmpty() ? QStringLiteral("the index could not be written") : why;
    });
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        finishIndexWrite(serial);
    });
    watcher->setFuture(m_indexWrite);
}

void JellyfinDownloadManager::finishIndexWrite(quint64 write)
{
    if (!m_indexWriteRunning || write != m_indexWriteSerial)
        return; // settled already by a wait
    waitForIndexWrite();
    startIndexWrite();
}

void JellyfinDownloadManager::waitForIndexWrite()
{
    if (!m_indexWriteRunning)
        return;
    m_indexWrite.waitForFinished();
    m_indexWriteRunning = false;
    const QString why = m_indexWrite.result();
    if (why.isEmpty()) {
        settlePendingSaves(std::nullopt);
        Q_EMIT indexChanged();
    } else {
        settlePendingSaves(why);
    }
}

void JellyfinDownloadManager::settlePendingSaves(const std::optional<QString> &failure)
{
    const auto saves = std::exchange(m_writingSaves, {});
    if (failure && !saves.isEmpty())
        qCWarning(lcStore, "Failed to save metadata index: %s", qPrintable(*failure));
    for (const auto &save : saves) {
        // Back to what is on disk before a later write could carry the record.
        if (failure) {
            if (save->previous)
                putTrack(*save->previous);
            else
                removeTrack(save->trackId);
        }
        save->done = true;
        save->failure = failure;
        // Resumed from the event loop, never from inside the write's end.
        if (auto h = std::exchange(save->waiting, nullptr))
            QTimer::singleShot(0, [h] { h.resume(); });
    }
}

// The document as json::encode writes it, built from each record's cached JSON: a save after one
// change encodes one record, not the whole index.
QByteArray JellyfinDownloadManager::encodeIndex()
{
    takeEncodedReadRecords();
    QByteArray bytes;
    bytes.reserve(m_lastIndexSize + 4096);
    bytes += "{\"tracks\":{";
    bool first = true;
    for (auto it = m_index.tracks.cbegin(); it != m_index.tracks.cend(); ++it) {
        auto cached = m_encodedTracks.constFind(it.key());
        if (cached == m_encodedTracks.constEnd()) {
            try {
                cached = m_encodedTracks.insert(it.key(), encodedTrack(it.key(), it.value()));
            } catch (const json::JsonError &e) {
                throw e.within(QStringLiteral("tracks.") + it.key());
            }
        }
        if (!first)
            bytes += ',';
        first = false;
        bytes += *cached;
    }
    bytes += "},\"playlists\":";
    bytes += json::encode(m_index.playlists);
    bytes += '}';
    m_lastIndexSize = bytes.size();
    return bytes;
}

void JellyfinDownloadManager::putTrack(const DownloadedTrack &record)
{
    m_encodedTracks.remove(record.trackId);
    if (m_encodingRead.isValid())
        m_changedSinceRead.insert(record.trackId);
    m_index.tracks.insert(record.trackId, record);
}

void JellyfinDownloadManager::removeTrack(const QString &trackId)
{
    m_encodedTracks.remove(trackId);
    if (m_encodingRead.isValid())
        m_changedSinceRead.insert(trackId);
    m_index.tracks.remove(trackId);
}

void JellyfinDownloadManager::resetIndex()
{
    m_encodedTracks.clear();
    m_encodingRead = {};
    m_changedSinceRead.clear();
    m_index = DownloadMetadataIndex{};
}

void JellyfinDownloadManager::publish(const QString &trackId, const DownloadStatus &status)
{
    m_statusPublisher->publish(trackId, status);
}

// ---- queries

bool JellyfinDownloadManager::isUnsaved(const QString &trackId) const
{
    for (const auto *list : {&m_pendingSaves, &m_writingSaves})
        for (const auto &save : *list)
            if (save->trackId == trackId)
                return true;
    return false;
}

DownloadStatus JellyfinDownloadManager::downloadStatus(const QString &trackId) const
{
    // Its record is not on disk yet.
    if (isUnsaved(trackId))
        return DownloadStatus::downloadingTrack();
    const auto record = m_index.tracks.constFind(trackId);
    if (record != m_index.tracks.constEnd() && record->originalFilePath) {
        const QString path = downloads::childPath(m_fileDownloadManager->downloadDirectory(), *record->originalFilePath);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return DownloadStatus::completed();
        return DownloadStatus::failed(std::make_exception_ptr(DownloadError::trackNotFound()));
    }
    if (m_hlsDownloadManager->hasAsset(trackId)) {
        if (record != m_index.tracks.constEnd())
            return DownloadStatus::completed();
        return DownloadStatus::failed(std::make_exception_ptr(
            lirra::Error(QStringLiteral("The downloaded stream has no record in the download index"))));
    }
    switch (m_hlsDownloadManager->downloadState(trackId)) {
    case HLSDownloadManager::DownloadState::downloading:
        return DownloadStatus::downloadingTrack();
    case HLSDownloadManager::DownloadState::completed:
        return DownloadStatus::completed();
    case HLSDownloadManager::DownloadState::failed:
        return DownloadStatus::failed(std::make_exception_ptr(DownloadError::hlsDownloadFailed(
            std::make_exception_ptr(lirra::Error(QStringLiteral("The stream download did not finish"))))));
    case HLSDownloadManager::DownloadState::none:
        break;
    }
    return isActive(trackId) ? DownloadStatus::downloadingMetadata() : DownloadStatus::notStarted();
}

QUrl JellyfinDownloadManager::localFileURL(const QString &trackId) const
{
    const auto record = m_index.tracks.constFind(trackId);
    if (record == m_index.tracks.constEnd())
        throw DownloadError::trackNotFound();
    if (record->originalFilePath) {
        const QString path = downloads::childPath(m_fileDownloadManager->downloadDirectory(), *record->originalFilePath);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw FileDownloadManager::FileDownloadError::downloadNotFound();
        return QUrl::fromLocalFile(path);
    }
    return m_hlsDownloadManager->localURL(trackId);
}

QList<DownloadedTrack> JellyfinDownloadManager::downloadedTracks(const DownloadedPlaylist &playlist) const
{
    QList<DownloadedTrack> out;
    for (const QString &id : playlist.trackIds) {
        const auto it = m_index.tracks.constFind(id);
        if (it != m_index.tracks.constEnd())
            out.append(*it);
    }
    return out;
}

std::optional<QUrl> JellyfinDownloadManager::localArtworkURL(const QString &id) const
{
    const QString path = downloads::childPath(m_artworkDirectory, id + QStringLiteral(".jpg"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

QCoro::Task<QList<DownloadedTrack>> JellyfinDownloadManager::downloadedTracks(QStringList trackIds)
{
    DownloadedPlaylist playlist;
    playlist.trackIds = trackIds;
    co_return downloadedTracks(playlist);
}

QCoro::Task<std::optional<QUrl>> JellyfinDownloadManager::artworkURL(QString albumId)
{
    if (albumId.isEmpty())
        co_return std::nullopt;
    co_return localArtworkURL(albumId);
}

std::optional<JellyfinDownloadManager::ListProgress> JellyfinDownloadManager::listProgress(const QString &listId) const
{
    const auto it = m_listProgress.constFind(listId);
    if (it == m_listProgress.constEnd())
        return std::nullopt;
    return *it;
}

JellyfinDownloadManager::StorageUsage JellyfinDownloadManager::storageUsage() const
{
    StorageUsage usage;
    usage.trackBytes = m_hlsDownloadManager->totalSize() + m_fileDownloadManager->totalSize();
    usage.artworkBytes = sizeOfTree(m_artworkDirectory);
    const QFileInfo index(m_metadataFilePath);
    usage.metadataBytes = (index.isFile() ? index.size() : 0) + sizeOfTree(m_lyricsStore.directory());
    return usage;
}

} // namespace lirra
