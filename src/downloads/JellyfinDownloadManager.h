#pragma once

// The offline store of one signed-in account: downloads tracks, albums, the favourites and
// playlists (original files or stream packages) with their artwork and lyrics, keeps the index
// "metadata.json", answers status and local-file questions, deletes downloads and measures the
// space they take.
//
// Folders (the store's folder defaults to "<documents>/JellyfinDownloads"):
//   JellyfinDownloads/metadata.json      the index, written atomically after every change
//   JellyfinDownloads/artwork/           <albumId>.jpg, p_<playlistId>.jpg
//   JellyfinDownloads/lyrics/            <trackId>.json
//   FileDownloads/<trackId>.<extension>  original files (FileDownloadManager)
//   HLSDownloads/<trackId>.movpkg/       stream packages (HLSDownloadManager)
//
// Everything runs on the main thread; operations that wait (server calls, downloads) let other
// operations run meanwhile. A track is published `completed` only once its record is on disk.
// One store owns a folder at a time: a newer store over the same folder retires the older one,
// whose running downloads are cancelled and whose index is never written again.

#include "FileDownloadManager.h"
#include "HLSDownloadManager.h"
#include "LyricsStore.h"

#include "api/JellyfinClient.h"
#include "api/LirraError.h"
#include "model/DownloadRecords.h"
#include "model/DownloadStatus.h"
#include "model/DownloadStatusPublisher.h"
#include "model/DownloadedLibrarySource.h"
#include "model/SettingsValues.h"

#include <QCoroTask>
#include <QFuture>
#include <QSet>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirra {

class LocalStorage;

class JellyfinDownloadManager : public QObject, public DownloadedLibrarySource
{
    Q_OBJECT
public:
    class DownloadError : public lirra::Error
    {
    public:
        enum class Case {
            metadataFetchFailed,       // "Failed to fetch track metadata: " + underlying
            artworkDownloadFailed,     // "Failed to download album artwork: " + underlying
            hlsDownloadFailed,         // "Failed to download HLS stream: " + underlying
            originalDownloadFailed,    // "Failed to download original file: " + underlying
            trackNotFound,             // "Track not found in downloads"
            fileSystemError,           // "File system operation failed"
            invalidMetadata,           // "Invalid or missing track metadata" (also: a server id that is no plain file name)
            trackAlreadyDownloaded,    // "Track is already downloaded"
            trackCurrentlyDownloading, // "Track is currently being downloaded"
            indexSaveFailed,           // "Failed to save the download index: " + detail
            downloadCancelled,         // "The download was cancelled"
        };

        static DownloadError metadataFetchFailed(std::exception_ptr underlying);
        static DownloadError artworkDownloadFailed(std::exception_ptr underlying);
        static DownloadError hlsDownloadFailed(std::exception_ptr underlying);
        static DownloadError originalDownloadFailed(std::exception_ptr underlying);
        static DownloadError trackNotFound();
        static DownloadError fileSystemError(const QString &detail = {});
        static DownloadError invalidMetadata();
        static DownloadError trackAlreadyDownloaded();
        static DownloadError trackCurrentlyDownloading();
        static DownloadError indexSaveFailed(const QString &detail);
        static DownloadError downloadCancelled();

        Case errorCase() const { return m_case; }
        // The error this one wraps (null for the cases without one); rethrow it to match on it.
        std::exception_ptr underlying() const { return m_underlying; }

    private:
        DownloadError(Case c, QString message, std::exception_ptr underlying = {});
        Case m_case;
        std::exception_ptr m_underlying;
    };

    struct StorageUsage {
        qint64 trackBytes = 0;    // every file under "HLSDownloads" and "FileDownloads"
        qint64 artworkBytes = 0;  // every file under "artwork"
        qint64 metadataBytes = 0; // "metadata.json" plus every file under "lyrics"
    };

    // How far a list download (album, favourites, playlist) has come.
    struct ListProgress {
        int done = 0;  // tracks whose download ended, either way
        int total = 0;
        bool operator==(const ListProgress &) const = default;
    };

    // Takes ownership of both downloaders. `directory`: the store's folder (default
    // "<documents>/JellyfinDownloads"), used as given.
    JellyfinDownloadManager(JellyfinClient client, std::unique_ptr<HLSDownloadManager> hlsDownloadManager,
                            std::unique_ptr<FileDownloadManager> fileDownloadManager,
                            std::optional<QString> directory = std::nullopt, QObject *parent = nullptr);
    ~JellyfinDownloadManager() override;

    // ---- queries (synchronous, never wait) ----------------------------------------------------

    // From the index, the files on disk and the running downloads; never throws.
    DownloadStatus downloadStatus(const QString &trackId) const;
    // The file the player opens instead of streaming: an original file, or a stream package
    // folder "<id>.movpkg" (play HLSDownloadManager::mediaFilePath of it). Throws trackNotFound
    // (no record), FileDownloadError::downloadNotFound (file gone) or
    // HLSDownloadError::assetNotFound (package gone).
    QUrl localFileURL(const QString &trackId) const;
    // The playlist's records in playlist order; ids without a record are skipped.
    QList<DownloadedTrack> downloadedTracks(const DownloadedPlaylist &playlist) const;
    // "<artwork>/<id>.jpg" when that file exists.
    std::optional<QUrl> localArtworkURL(const QString &id) const;
    StorageUsage storageUsage() const;
    // The progress of a running list download (by album id, "favorites" or playlist id).
    std::optional<ListProgress> listProgress(const QString &listId) const;

    const DownloadMetadataIndex &metadataIndex() const { return m_index; }
    const LyricsStore &lyricsStore() const { return m_lyricsStore; }
    DownloadStatusPublisher *statusPublisher() const { return m_statusPublisher; }
    FileDownloadManager *fileDownloadManager() const { return m_fileDownloadManager.get(); }
    HLSDownloadManager *hlsDownloadManager() const { return m_hlsDownloadManager.get(); }
    const JellyfinClient &jellyfinClient() const { return m_client; }
    QString downloadDirectory() const { return m_downloadDirectory; }
    QString artworkDirectory() const { return m_artworkDirectory; }
    QString metadataFilePath() const { return m_metadataFilePath; }
    // False once a newer store took over this store's folder.
    bool isCurrentOwner() const { return !m_retired; }

    // ---- DownloadedLibrarySource ----------------------------------------------------------------
    QCoro::Task<QList<DownloadedTrack>> downloadedTracks(QStringList trackIds) override;
    QCoro::Task<std::optional<QUrl>> artworkURL(QString albumId) override;

    // ---- downloads ----------------------------------------------------------------------------

    // One track. Throws trackAlreadyDownloaded / trackCurrentlyDownloading at once (publishing
    // nothing), invalidMetadata for an id that is no plain file name, and otherwise publishes
    // downloadingMetadata, downloadingArtwork, downloadingTrack, then completed or failed.
    QCoro::Task<void> download(QString trackId, DownloadQuality quality);
    // At most three tracks at a time; each failure is logged and the others go on. `listId`
    // names the progress (default: the album id of the first track).
    QCoro::Task<void> downloadAlbumTracks(QList<BaseItemDto> tracks, DownloadQuality quality, QString listId = {});
    // The same for the favourites tile (progress under "favorites" by default).
    QCoro::Task<void> downloadItemTracks(QList<BaseItemDto> tracks, DownloadQuality quality, QString listId = {});
    // Every favourite track of the library, paged through the whole list.
    QCoro::Task<void> downloadFavorites(QString libraryId, DownloadQuality quality);
    // Fetches every entry (all pages), stores the artwork and the playlist record, then downloads
    // the entries. Throws the client's error when the entries cannot be fetched, and
    // indexSaveFailed (downloading nothing) when the record cannot be written.
    QCoro::Task<void> downloadPlaylist(QString playlistId, QString name, std::optional<QString> imageTag,
                                       DownloadQuality quality);
    // For every downloaded track without a readable lyric file, asks the server once per server
    // (flag "downloads.lyricsBackfilled.<server URL>", a plain Boolean). Never throws. The pass
    // keeps `storage` until it ends.
    QCoro::Task<void> backfillLyrics(std::shared_ptr<LocalStorage> storage);

    // ---- artwork -------------------------------------------------------------------------------

    // "<albumId>.jpg" once stored (also when already present); nothing without id or tag.
    // Throws artworkDownloadFailed (transport, error answer, not an image, write) or
    // invalidMetadata (id that is no plain file name).
    QCoro::Task<std::optional<QString>> downloadArtwork(std::optional<QString> itemId, std::optional<QString> imageTag);
    QCoro::Task<void> downloadPlaylistArtwork(QString playlistId, std::optional<QString> imageTag);
    // Removes <albumId>.jpg when no downloaded track of that album is left; throws fileSystemError.
    void deleteAlbumArtworkIfUnused(const QString &albumId);

    // ---- deletion ------------------------------------------------------------------------------

    // Removes the audio, the record, the lyrics and (when unused) the album artwork, then
    // publishes notStarted. A track without a record is left alone. Throws when audio that
    // exists cannot be removed, and indexSaveFailed when the index cannot be written: the record
    // then stays (in memory as on disk) and its status as it is now is published.
    void deleteDownload(const QString &trackId);
    // Removes the playlist record and its artwork; the tracks stay. Throws indexSaveFailed (the
    // record and artwork stay) when the index cannot be written.
    void deletePlaylist(const QString &playlistId);
    // Cancels running downloads, removes every file and empties the index; throws fileSystemError.
    void removeAllDownloads();

    // Test seam: called after a track's audio and lyrics are in, just before its record is
    // written.
    void setBeforeIndexSaveHookForTesting(std::function<void(const QString &trackId)> hook) { m_beforeIndexSave = std::move(hook); }
    // An artwork request idle this long ends as a time-out (default 60 s).
    void setArtworkTimeout(int ms) { m_artworkTimeoutMs = ms; }

    static constexpr char kFavoritesListId[] = "favorites";
    static constexpr int kMaxConcurrentTrackDownloads = 3;

Q_SIGNALS:
    // After every successful write of "metadata.json" (and after removing everything).
    void indexChanged();
    // Files the index does not name changed after its write: lyrics and artwork removed with a
    // deletion or left by a failed download, lyrics filled in afterwards.
    void usageChanged();
    void listProgressChanged(const QString &listId, int done, int total);

public:
    struct ListState; // shared by a list download and its children

private:
    struct Snapshot;
    static QCoro::Task<void> listChild(QPointer<JellyfinDownloadManager> store, std::shared_ptr<ListState> state,
                                       int index);
    QCoro::Task<void> performDownload(QString trackId, DownloadQuality quality);
    QCoro::Task<void> downloadList(QStringList trackIds, DownloadQuality quality, QString listId);
    QCoro::Task<std::optional<QString>> fetchArtwork(QString itemId, QString imageTag, QString fileName);
    void loadIndex();
    void encodeReadRecords();
    void takeEncodedReadRecords();
    bool keepValidRecords(const QByteArray &bytes);
    QString setAsidePath() const;
    // Writes the whole index atomically; false (with the reason) when it could not. Waits for a
    // write running on the other thread first, and settles the finished tracks it took along.
    bool saveIndex(QString *error = nullptr);
    // A finished track's record: put in the index, then written with the records of the other
    // tracks that finished meanwhile, on another thread, so the transfers go on during the write.
    // Returns once the record is on disk; on a failed write the record is taken back out and the
    // reason returned.
    struct PendingSave;
    QCoro::Task<std::optional<QString>> recordTrack(DownloadedTrack record);
    void startIndexWrite();
    void finishIndexWrite(quint64 write);
    // Lets the running write end here; the records it carried are settled.
    void waitForIndexWrite();
    void settlePendingSaves(const std::optional<QString> &failure);
    // Ends the running write and fails the records still waiting (remove-all, retirement).
    void dropPendingSaves();
    // True while the track's record is put but not yet written.
    bool isUnsaved(const QString &trackId) const;
    QByteArray encodeIndex();
    // Every change of the track map goes through these, so the cached record JSON stays true.
    void putTrack(const DownloadedTrack &record);
    void removeTrack(const QString &trackId);
    void resetIndex();
    void retire();
    // Ends every phase of the running downloads: their server requests, artwork requests, files
    // and stream packages.
    void cancelRunningWork();
    // The client whose requests remove-all and retirement abort.
    JellyfinClient requestClient() const { return m_client.withRequestGroup(m_requests); }
    bool isCurrent(quint64 generation) const { return !m_retired && m_generation == generation; }
    void publish(const QString &trackId, const DownloadStatus &status);
    bool isActive(const QString &trackId) const { return m_activeDownloads.contains(trackId); }

    JellyfinClient m_client;
    std::unique_ptr<HLSDownloadManager> m_hlsDownloadManager;
    std::unique_ptr<FileDownloadManager> m_fileDownloadManager;
    QString m_downloadDirectory;
    QString m_artworkDirectory;
    QString m_metadataFilePath;
    LyricsStore m_lyricsStore;
    DownloadMetadataIndex m_index;
    QHash<QString, quint64> m_activeDownloads; // track id -> the attempt that holds it
    QHash<QString, int> m_albumsDownloading; // album id -> running downloads of its tracks
    quint64 m_nextAttempt = 1;
    quint64 m_generation = 0; // bumped by removeAllDownloads
    bool m_isBackfillingLyrics = false;
    bool m_retired = false;
    DownloadStatusPublisher *m_statusPublisher;
    std::unique_ptr<QNetworkAccessManager> m_imageNetwork;
    std::shared_ptr<RequestGroup> m_requests = std::make_shared<RequestGroup>();
    QHash<QString, ListProgress> m_listProgress;
    QHash<QString, QByteArray> m_encodedTracks; // trackId -> "<key>":<record JSON> as last encoded
    // The records read at start, encoded on another thread meanwhile, so the first save does not
    // encode the whole index; records changed since then are not taken from it.
    QFuture<QHash<QString, QByteArray>> m_encodingRead;
    QSet<QString> m_changedSinceRead;
    qsizetype m_lastIndexSize = 0;
    QList<std::shared_ptr<PendingSave>> m_pendingSaves;  // put, waiting for the next write
    QList<std::shared_ptr<PendingSave>> m_writingSaves;  // carried by the running write
    QFuture<QString> m_indexWrite;                       // the running write: its error, empty when fine
    quint64 m_indexWriteSerial = 0;
    bool m_indexWriteRunning = false;
    std::function<void(const QString &)> m_beforeIndexSave;
    int m_artworkTimeoutMs = 60000;
};

} // namespace lirra
