#include "OfflineLibrary.h"

#include "api/LirraError.h"
#include "downloads/JellyfinDownloadManager.h"
#include "model/Format.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lirra {

namespace {

QString reasonOf(std::exception_ptr error)
{
    return errorText(error);
}

QString songs(int n)
{
    return countText(n, Counted::songs);
}

} // namespace

QString OfflineLibrary::titleOr(const QString &name)
{
    return name.isEmpty() ? tr("Unknown") : name;
}

QList<DownloadedTrack> OfflineLibrary::albumRecords(const JellyfinDownloadManager &store, const QString &albumId)
{
    const bool unknown = albumId == QLatin1String("unknown");
    QList<DownloadedTrack> out;
    for (const DownloadedTrack &t : store.metadataIndex().tracks) {
        if (t.albumId ? *t.albumId == albumId : unknown)
            out << t;
    }
    std::stable_sort(out.begin(), out.end(), [](const DownloadedTrack &a, const DownloadedTrack &b) {
        if (a.discNumber != b.discNumber)
            return a.discNumber < b.discNumber;
        const qint64 ta = a.trackNumber.value_or(std::numeric_limits<qint64>::max());
        const qint64 tb = b.trackNumber.value_or(std::numeric_limits<qint64>::max());
        if (ta != tb)
            return ta < tb;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return out;
}

TrackMetadata OfflineLibrary::track(const JellyfinDownloadManager &store, const DownloadedTrack &record)
{
    TrackMetadata t;
    t.raw = TrackMetadata::baseItemFromDownloaded(record);
    if (record.albumId && !record.albumId->isEmpty())
        t.localArtworkUrl = store.localArtworkURL(*record.albumId);
    return t;
}

QList<TrackMetadata> OfflineLibrary::tracks(const JellyfinDownloadManager &store, const QList<DownloadedTrack> &records)
{
    QList<TrackMetadata> out;
    out.reserve(records.size());
    for (const DownloadedTrack &r : records)
        out << track(store, r);
    return out;
}

bool OfflineLibrary::isPlayable(const JellyfinDownloadManager &store, const QString &trackId)
{
    try {
        const QUrl url = store.localFileURL(trackId);
        return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
    } catch (...) {
        return false;
    }
}

QList<TrackMetadata> OfflineLibrary::playable(const JellyfinDownloadManager &store, const QList<TrackMetadata> &tracks)
{
    QList<TrackMetadata> out;
    for (const TrackMetadata &t : tracks)
        if (isPlayable(store, t.raw.Id))
            out << t;
    return out;
}

std::optional<QUrl> OfflineLibrary::playlistArtworkURL(const JellyfinDownloadManager &store, const QString &playlistId)
{
    QString name;
    try {
        name = DownloadedPlaylist::artworkFileName(playlistId);
    } catch (...) {
        return std::nullopt; // an id that makes no plain file name has no artwork
    }
    const QString path = QDir(store.artworkDirectory()).filePath(name);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

QString OfflineLibrary::removeAlbum(JellyfinDownloadManager &store, const QString &albumId, const QString &title)
{
    const QList<DownloadedTrack> records = albumRecords(store, albumId);
    int removed = 0;
    for (const DownloadedTrack &r : records) {
        try {
            store.deleteDownload(r.trackId);
            ++removed;
        } catch (...) {
            const QString reason = reasonOf(std::current_exception());
            if (removed == 0)
                throw Error(tr("“%1” could not be removed: %2").arg(title, reason));
            throw Error(tr("“%1” was only partly removed (%2 of %3): %4")
                            .arg(title, songs(removed), songs(int(records.size())), reason));
        }
    }
    return tr("Removed “%1” (%2).").arg(title, songs(removed));
}

QString OfflineLibrary::removePlaylist(JellyfinDownloadManager &store, const QString &playlistId, const QString &title)
{
    try {
        store.deletePlaylist(playlistId);
    } catch (...) {
        throw Error(tr("“%1” could not be removed: %2").arg(title, reasonOf(std::current_exception())));
    }
    return tr("Removed the playlist “%1”; its songs stay downloaded.").arg(title);
}

QString OfflineLibrary::removeTrack(JellyfinDownloadManager &store, const QString &trackId, const QString &title)
{
    try {
        store.deleteDownload(trackId);
    } catch (...) {
        throw Error(tr("“%1” could not be removed: %2").arg(title, reasonOf(std::current_exception())));
    }
    return tr("Removed the download of “%1”.").arg(title);
}

QString OfflineLibrary::albumRemovalQuestion(const QString &title, int trackCount)
{
    return tr("Remove the downloaded album “%1” (%2) from this computer?").arg(title, songs(trackCount));
}

QString OfflineLibrary::playlistRemovalQuestion(const QString &title)
{
    return tr("Remove the downloaded playlist “%1”? Its songs stay downloaded.").arg(title);
}

QString OfflineLibrary::trackRemovalQuestion(const QString &title)
{
    return tr("Remove the download of “%1” from this computer?").arg(title);
}

} // namespace lirra
