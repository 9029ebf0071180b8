// One track's download, and the list downloads built on it.

#include "JellyfinDownloadManager.h"

#include "StoreFileNames.h"
#include "model/PlainFileName.h"

#include <QScopeGuard>
#include <QTimer>
#include <coroutine>
#include <QDateTime>
#include <QLoggingCategory>
#include <QUuid>


Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace lirra {

using DownloadError = JellyfinDownloadManager::DownloadError;

namespace {

// A lyrics request that runs beside the transfer; the track's download waits for it at the end.
struct LyricsFetch {
    bool done = false;
    std::optional<LyricDto> lyrics;
    QString error;
    std::coroutine_handle<> waiting;
};

// Holds a plain pointer: GCC 12 mishandles non-trivial temporaries inside co_await.
struct LyricsReady {
    LyricsFetch *fetch;
    bool await_ready() const noexcept { return fetch->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { fetch->waiting = h; }
    void await_resume() const noexcept {}
};

// Detached; keeps its state alive on its own, so a download that failed meanwhile leaves it be.
QCoro::Task<void> fetchLyricsInto(JellyfinClient client, QString trackId, std::shared_ptr<LyricsFetch> fetch)
{
    try {
        fetch->lyrics = co_await client.getLyrics(trackId);
    } catch (const std::exception &e) {
        fetch->error = QString::fromUtf8(e.what());
    }
    fetch->done = true;
    // Resumed from the event loop, never from inside this ending coroutine.
    if (auto h = std::exchange(fetch->waiting, nullptr))
        QTimer::singleShot(0, [h] { h.resume(); });
}

} // namespace

// What the record needs, taken from the track's server item right after it is fetched.
struct JellyfinDownloadManager::Snapshot {
    QString name;
    std::optional<QString> artistId;
    QString artistName;
    QList<ArtistRef> artists;
    QString albumName;
    std::optional<QString> albumId;
    std::optional<QString> albumImageTag;
    std::optional<double> duration;
    std::optional<qint64> trackNumber;
    qint64 discNumber = 1;
    std::optional<QStringList> genres;
    std::optional<qint64> productionYear;
    bool isFavorite = false;
    std::optional<double> normalizationGain;
    std::optional<double> albumNormalizationGain;
    std::optional<QString> audioCodec;
    std::optional<qint64> audioSampleRate;
    std::optional<qint64> audioChannels;
    std::optional<qint64> audioBitRate;
    std::optional<qint64> fileSize; // the original file's size, when the server names it

    static Snapshot from(const BaseItemDto &item)
    {
        Snapshot s;
        s.name = item.Name.value_or(QStringLiteral("Unknown Track"));
        if (item.ArtistItems && !item.ArtistItems->isEmpty()) {
            s.artistId = item.ArtistItems->first().Id;
            s.artistName = item.ArtistItems->first().Name;
            for (const NameGuidPair &a : *item.ArtistItems)
                s.artists.append(ArtistRef{a.Id, a.Name});
        } else {
            s.artistName = item.AlbumArtist.value_or(QStringLiteral("Unknown Artist"));
        }
        s.albumName = item.Album.value_or(QStringLiteral("Unknown Album"));
        s.albumId = item.AlbumId;
        s.albumImageTag = item.AlbumPrimaryImageTag;
        if (item.RunTimeTicks)
            s.duration = double(*item.RunTimeTicks) / 10000000.0;
        s.trackNumber = item.IndexNumber;
        s.discNumber = item.ParentIndexNumber.value_or(1);
        s.genres = item.Genres;
        s.productionYear = item.ProductionYear;
        s.isFavorite = item.UserData ? item.UserData->IsFavorite : false;
        s.normalizationGain = item.NormalizationGain;
        s.albumNormalizationGain = item.AlbumNormalizationGain;
        if (item.MediaSources && !item.MediaSources->isEmpty()) {
            // The source of the item itself, else the first one.
            const MediaSourceInfo *source = &item.MediaSources->first();
            for (const MediaSourceInfo &m : *item.MediaSources) {
                if (m.Id && *m.Id == item.Id) {
                    source = &m;
                    break;
                }
            }
            s.fileSize = source->Size;
        }
        if (item.MediaStreams) {
            for (const MediaStream &stream : *item.MediaStreams) {
                if (stream.streamType && *stream.streamType == QLatin1String("Audio")) {
                    s.audioCodec = stream.Codec;
                    s.audioSampleRate = stream.SampleRate;
                    s.audioChannels = stream.Channels;
                    s.audioBitRate = stream.BitRate;
                    break;
                }
            }
        }
        return s;
    }
};

QCoro::Task<void> JellyfinDownloadManager::download(QString trackId, DownloadQuality quality)
{
    // The id names files in three folders.
    if (!isPlainFileName(trackId) || !isPlainFileName(trackId + QStringLiteral(".movpkg")))
        throw DownloadError::invalidMetadata();
    if (downloadStatus(trackId).kind() == DownloadStatus::Kind::completed)
        throw DownloadError::trackAlreadyDownloaded();
    if (isActive(trackId))
        throw DownloadError::trackCurrentlyDownloading();

    const quint64 attempt = m_nextAttempt++;
    m_activeDownloads.insert(trackId, attempt);
    publish(trackId, DownloadStatus::downloadingMetadata());

    QPointer<JellyfinDownloadManager> self(this);
    std::exception_ptr failure;
    try {
        co_await performDownload(trackId, quality);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    // After "Remove all downloads" (which published the track as not started) or behind a newer
    // attempt of the same track, this attempt has no say over the row any more.
    if (m_activeDownloads.value(trackId) == attempt) {
        m_activeDownloads.remove(trackId);
        publish(trackId, failure ? DownloadStatus::failed(failure) : DownloadStatus::completed());
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> JellyfinDownloadManager::performDownload(QString trackId, DownloadQuality quality)
{
    QPointer<JellyfinDownloadManager> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = requestClient();
    // After every wait: a store that was replaced or emptied meanwhile must not go on.
    auto ensureCurrent = [&] {
        if (!self || !self->isCurrent(generation))
            throw DownloadError::downloadCancelled();
    };

    BaseItemDto item;
    try {
        item = co_await client.getItem(trackId);
    } catch (...) {
        ensureCurrent(); // an abort by remove-all is a cancellation, not a server failure
        throw DownloadError::metadataFetchFailed(std::current_exception());
    }
    ensureCurrent();
    const Snapshot snapshot = Snapshot::from(item);
    // Other downloads of the album share its artwork file while they run.
    const QString albumKey = snapshot.albumId.value_or(QString());
    if (!albumKey.isEmpty())
        ++m_albumsDownloading[albumKey];
    const auto releaseAlbum = qScopeGuard([self, albumKey] {
        if (self && !albumKey.isEmpty() && --self->m_albumsDownloading[albumKey] <= 0)
            self->m_albumsDownloading.remove(albumKey);
    });

    DownloadQuality effective = quality;
    if (quality.isOriginal() && snapshot.audioCodec && snapshot.audioCodec->toLower().startsWith(QLatin1String("dsd")))
        effective = DownloadQuality::transcoded(TranscodeBitRate::n320kbps);

    publish(trackId, DownloadStatus::downloadingArtwork());
    std::optional<QString> albumArtPath;
    try {
        albumArtPath = co_await downloadArtwork(snapshot.albumId, snapshot.albumImageTag);
    } catch (const std::exception &e) {
        qCInfo(lcStore, "Artwork for track %s skipped: %s", qPrintable(trackId), e.what());
    }
    ensureCurrent();

    publish(trackId, DownloadStatus::downloadingTrack());
    // The lyrics are asked for while the audio arrives, so the request adds no wait of its own.
    auto lyricsFetch = std::make_shared<LyricsFetch>();
    fetchLyricsInto(client, trackId, lyricsFetch);
    DownloadedTrack record;
    record.trackId = trackId;
    record.hlsDownloadId = trackId;
    if (const auto rate = effective.transcodeBitRate()) {
        const QString playSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const qint64 bits = bitRate(*rate);
        const QUrl url = client.streamURL(trackId, true, int(bits), playSessionId);
        HLSDownloadManager *hls = m_hlsDownloadManager.get();
        try {
            const std::optional<QString> title = snapshot.name;
            co_await hls->download(trackId, url, title);
        } catch (...) {
            ensureCurrent(); // a transfer that "Remove all downloads" aborted was cancelled
            throw DownloadError::hlsDownloadFailed(std::current_exception());
        }
        record.playSessionId = playSessionId;
        record.downloadedCodec = QStringLiteral("aac");
        record.downloadedSampleRate = 44100;
        record.downloadedChannels = 2;
        record.downloadedBitRate = bits;
    } else {
        const QUrl url = client.streamURL(trackId, false, 0, QString());
        FileDownloadManager *files = m_fileDownloadManager.get();
        QString fileName;
        try {
            const std::optional<qint64> expectedSize = snapshot.fileSize;
            fileName = co_await files->download(trackId, url, expectedSize);
        } catch (...) {
            ensureCurrent(); // a transfer that "Remove all downloads" aborted was cancelled
            throw DownloadError::originalDownloadFailed(std::current_exception());
        }
        record.originalFilePath = fileName;
        record.downloadedCodec = snapshot.audioCodec;
        record.downloadedSampleRate = snapshot.audioSampleRate;
        record.downloadedChannels = snapshot.audioChannels;
        record.downloadedBitRate = snapshot.audioBitRate;
    }
    ensureCurrent();

    record.name = snapshot.name;
    record.artistId = snapshot.artistId;
    record.artistName = snapshot.artistName;
    record.artists = snapshot.artists;
    record.albumName = snapshot.albumName;
    record.albumId = snapshot.albumId;
    record.duration = snapshot.duration;
    record.trackNumber = snapshot.trackNumber;
    record.discNumber = snapshot.discNumber;
    record.genres = snapshot.genres;
    record.productionYear = snapshot.productionYear;
    record.albumArtPath = albumArtPath;
    record.downloadDate = ReferenceDate::now();
    record.isFavorite = snapshot.isFavorite;
    record.normalizationGain = snapshot.normalizationGain;
    record.albumNormalizationGain = snapshot.albumNormalizationGain;

    if (!lyricsFetch->done)
        co_await LyricsReady{lyricsFetch.get()};
    ensureCurrent();
    if (lyricsFetch->lyrics)
        m_lyricsStore.save(lyricsFetch->lyrics->Lyrics, trackId);
    else
        qCInfo(lcStore, "No lyrics stored for track %s: %s", qPrintable(trackId), qPrintable(lyricsFetch->error));

    if (m_beforeIndexSave)
        m_beforeIndexSave(trackId);

    // On a failed save the index is back to what is on disk when this resumes.
    const bool hadRecord = m_index.tracks.contains(trackId);
    const std::optional<QString> why = co_await recordTrack(record);
    ensureCurrent();
    if (why) {
        if (!hadRecord) {
            // Files without a record are never found again; on a full disk their space matters.
            try {
                if (record.originalFilePath)
                    m_fileDownloadManager->deleteFile(*record.originalFilePath);
                else
                    m_hlsDownloadManager->deleteAsset(trackId);
            } catch (const std::exception &e) {
                qCWarning(lcStore, "Audio of %s without a record stays: %s", qPrintable(trackId), e.what());
            }
            m_lyricsStore.remove(trackId);
            if (record.albumId && m_albumsDownloading.value(*record.albumId) <= 1) {
                try {
                    deleteAlbumArtworkIfUnused(*record.albumId);
                } catch (const std::exception &e) {
                    qCInfo(lcStore, "Album artwork without a record stays: %s", e.what());
                }
            }
            Q_EMIT usageChanged();
        }
        throw DownloadError::indexSaveFailed(*why);
    }
}

// ---- lists

struct JellyfinDownloadManager::ListState {
    QStringList trackIds;
    QString listId;
    DownloadQuality quality = DownloadQuality::original();
    quint64 generation = 0; // the tracks not started when the store is emptied never start
    int running = 0;
    int done = 0;
    std::coroutine_handle<> waiting; // the list body, while it waits for a child to end
};

namespace {
using ListState = JellyfinDownloadManager::ListState;

// Suspends the list body until fewer than `limit` children run. Holds a plain pointer: GCC 12
// mishandles non-trivial temporaries inside co_await.
struct RunningBelow {
    ListState *state;
    int limit;
    bool await_ready() const noexcept { return state->running < limit; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

void wakeListBody(ListState &state)
{
    // Resumed from the event loop, never from inside the ending child.
    if (auto h = std::exchange(state.waiting, nullptr))
        QTimer::singleShot(0, [h] { h.resume(); });
}

} // namespace

// One track of a list. Runs detached: the list body waits on the running count, never on the
// child's task, so no child is destroyed from inside its own completion.
QCoro::Task<void> JellyfinDownloadManager::listChild(QPointer<JellyfinDownloadManager> store,
                                                     std::shared_ptr<ListState> state, int index)
{
    const QString id = state->trackIds.at(index);
    try {
        if (!store || !store->isCurrent(state->generation))
            throw DownloadError::downloadCancelled();
        co_await store->download(id, state->quality);
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Failed to download track %s: %s", qPrintable(id), e.what());
    }
    --state->running;
    ++state->done;
    if (store) {
        const int total = int(state->trackIds.size());
        store->m_listProgress.insert(state->listId, ListProgress{state->done, total});
        Q_EMIT store->listProgressChanged(state->listId, state->done, total);
    }
    wakeListBody(*state);
}

QCoro::Task<void> JellyfinDownloadManager::downloadList(QStringList trackIds, DownloadQuality quality, QString listId)
{
    if (trackIds.isEmpty())
        co_return;
    QPointer<JellyfinDownloadManager> self(this);
    auto state = std::make_shared<ListState>();
    state->trackIds = trackIds;
    state->listId = listId;
    state->quality = quality;
    state->generation = m_generation;
    const int total = int(trackIds.size());
    m_listProgress.insert(listId, ListProgress{0, total});
    Q_EMIT listProgressChanged(listId, 0, total);

    for (int i = 0; i < total; ++i) {
        while (state->running >= kMaxConcurrentTrackDownloads)
            co_await RunningBelow{state.get(), kMaxConcurrentTrackDownloads};
        ++state->running;
        listChild(self, state, i); // detached; reports through `state`
    }
    while (state->running > 0)
        co_await RunningBelow{state.get(), 1};
    if (self)
        self->m_listProgress.remove(listId);
}

QCoro::Task<void> JellyfinDownloadManager::downloadAlbumTracks(QList<BaseItemDto> tracks, DownloadQuality quality,
                                                                QString listId)
{
    QStringList ids;
    for (const BaseItemDto &t : tracks)
        ids.append(t.Id);
    if (listId.isEmpty() && !tracks.isEmpty())
        listId = tracks.first().AlbumId.value_or(tracks.first().Id);
    co_await downloadList(ids, quality, listId);
}

QCoro::Task<void> JellyfinDownloadManager::downloadItemTracks(QList<BaseItemDto> tracks, DownloadQuality quality,
                                                               QString listId)
{
    QStringList ids;
    for (const BaseItemDto &t : tracks)
        ids.append(t.Id);
    // Arguments of a coroutine call are locals, never temporaries: GCC 12 destroys some
    // temporaries (conditional expressions, conversions) twice when they reach a coroutine.
    const QString list = listId.isEmpty() ? QString::fromLatin1(kFavoritesListId) : listId;
    co_await downloadList(ids, quality, list);
}

namespace {
constexpr int kPageSize = 500;

// Only a short page ends the list, whatever total the server claims: one that claims a hundred
// million with one item a page would otherwise be asked for ever, and a real server's total can
// also lie below what it holds. An empty page is short too, so the start index always advances.
bool isLastPage(const BaseItemDtoQueryResult &page)
{
    return page.Items.size() < kPageSize;
}
} // namespace

QCoro::Task<void> JellyfinDownloadManager::downloadFavorites(QString libraryId, DownloadQuality quality)
{
    QPointer<JellyfinDownloadManager> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = requestClient();
    QList<BaseItemDto> all;
    for (;;) {
        BaseItemDtoQueryResult page;
        try {
            page = co_await client.getFavoriteTracks(libraryId, false, int(all.size()), kPageSize);
        } catch (...) {
            if (!self || !self->isCurrent(generation))
                throw DownloadError::downloadCancelled(); // its request was aborted
            throw;
        }
        if (!self || !self->isCurrent(generation))
            throw DownloadError::downloadCancelled();
        all.append(page.Items);
        if (isLastPage(page))
            break;
    }
    co_await downloadItemTracks(all, quality);
}

QCoro::Task<void> JellyfinDownloadManager::downloadPlaylist(QString playlistId, QString name,
                                                             std::optional<QString> imageTag, DownloadQuality quality)
{
    if (!isPlainFileName(playlistId) || !isPlainFileName(QStringLiteral("p_") + playlistId + QStringLiteral(".jpg")))
        throw DownloadError::invalidMetadata();
    QPointer<JellyfinDownloadManager> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = requestClient();

    // Every page, not only the first: a long playlist is recorded and downloaded whole.
    QStringList trackIds;
    for (;;) {
        BaseItemDtoQueryResult page;
        try {
            page = co_await client.getPlaylistItems(playlistId, int(trackIds.size()), kPageSize);
        } catch (...) {
            if (!self || !self->isCurrent(generation))
                throw DownloadError::downloadCancelled(); // its request was aborted
            throw;
        }
        if (!self || !self->isCurrent(generation))
            throw DownloadError::downloadCancelled();
        for (const BaseItemDto &entry : page.Items)
            trackIds.append(entry.Id);
        if (isLastPage(page))
            break;
    }

    try {
        co_await downloadPlaylistArtwork(playlistId, imageTag);
    } catch (const std::exception &e) {
        qCInfo(lcStore, "Playlist artwork skipped: %s", e.what());
    }
    if (!self || !self->isCurrent(generation))
        throw DownloadError::downloadCancelled();

    DownloadedPlaylist record;
    record.playlistId = playlistId;
    record.name = name;
    record.trackIds = trackIds;
    record.downloadDate = ReferenceDate::now();
    const std::optional<DownloadedPlaylist> previous =
        m_index.playlists.contains(playlistId) ? std::optional(m_index.playlists.value(playlistId)) : std::nullopt;
    m_index.playlists.insert(playlistId, record);
    QString why;
    if (!saveIndex(&why)) {
        if (previous)
            m_index.playlists.insert(playlistId, *previous);
        else
            m_index.playlists.remove(playlistId);
        throw DownloadError::indexSaveFailed(why);
    }

    co_await downloadList(trackIds, quality, playlistId);
}

} // namespace lirra

