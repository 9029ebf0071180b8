#pragma once

// What the offline pages read from the download store and how they remove downloads. Nothing
// here asks the server: tracks come from the index, artwork and audio from the store's files.
// A track whose audio file is gone stays listed but counts as not downloaded and never plays.

#include "model/DownloadRecords.h"
#include "model/TrackMetadata.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace lirra {

class JellyfinDownloadManager;

class OfflineLibrary
{
    Q_DECLARE_TR_FUNCTIONS(OfflineLibrary)
public:
    // The album's records ("unknown": the tracks without an album id), by disc, track number
    // and name.
    static QList<DownloadedTrack> albumRecords(const JellyfinDownloadManager &store, const QString &albumId);
    // The track as the engine plays it, with the album's stored artwork.
    static TrackMetadata track(const JellyfinDownloadManager &store, const DownloadedTrack &record);
    static QList<TrackMetadata> tracks(const JellyfinDownloadManager &store, const QList<DownloadedTrack> &records);
    // True while the store can hand the player the track's audio file.
    static bool isPlayable(const JellyfinDownloadManager &store, const QString &trackId);
    // Only the playable ones, in order.
    static QList<TrackMetadata> playable(const JellyfinDownloadManager &store, const QList<TrackMetadata> &tracks);
    // "<artwork>/p_<playlistId>.jpg" of this store when it exists.
    static std::optional<QUrl> playlistArtworkURL(const JellyfinDownloadManager &store, const QString &playlistId);

    // Each returns the sentence that tells the user what was removed, or throws an Error whose
    // text says what was not removed and why (the store's reason).
    static QString removeAlbum(JellyfinDownloadManager &store, const QString &albumId, const QString &title);
    static QString removePlaylist(JellyfinDownloadManager &store, const QString &playlistId, const QString &title);
    static QString removeTrack(JellyfinDownloadManager &store, const QString &trackId, const QString &title);

    // The questions asked before each removal.
    static QString albumRemovalQuestion(const QString &title, int trackCount);
    static QString playlistRemovalQuestion(const QString &title);
    static QString trackRemovalQuestion(const QString &title);

    // The name, or "Unknown".
    static QString titleOr(const QString &name);
};

} // namespace lirra
