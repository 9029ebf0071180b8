#pragma once

#include "AlbumMetadata.h"
#include "SharedOptional.h"

#include <QCoroTask>
#include <memory>

namespace lirra {

struct DownloadedTrack;
struct DownloadedPlaylist;
class DownloadedLibrarySource;

// A track: its server item, the album value when the builder had it, and the stored artwork
// file of a downloaded track. Stored inside the playback state and the queue history.
struct TrackMetadata {
    // Shared, not inline: most tracks (every long list) come without it.
    SharedOptional<AlbumMetadata> albumMetadata;
    BaseItemDto raw;
    std::optional<QUrl> localArtworkUrl; // a file URL

    const QString &id() const { return raw.Id; }
    // raw.UserData.IsFavorite, false without user data.
    bool isFavorite() const { return raw.UserData && raw.UserData->IsFavorite; }

    // The local artwork file; else the track's "Primary" image; else the album's "Primary" image
    // by AlbumId and AlbumPrimaryImageTag; else the album value's artwork.
    std::optional<QUrl> artworkURL(const JellyfinClient &client, int size) const;
    std::optional<QUrl> artworkURL(const QUrl &serverURL, int size) const;
    // The first artist's name, or "Unknown".
    QString artistName() const;
    // The album value's name, else raw.Album; "Unknown" when there is none.
    QString albumName() const;
    // As albumName, but absent (not "Unknown") when there is no album value and no raw.Album.
    std::optional<QString> albumTitle() const;
    // The first media stream whose type is exactly "Audio".
    std::optional<MediaStream> audioStream() const;

    // The server item a download record stands for (no server involved).
    static BaseItemDto baseItemFromDownloaded(const DownloadedTrack &track);
    // A downloaded track with its stored album artwork (asked of the store once).
    static QCoro::Task<TrackMetadata> fromDownloaded(DownloadedTrack track, std::shared_ptr<DownloadedLibrarySource> store);
    // The downloaded tracks of a playlist in playlist order; ids without a record are left out.
    static QCoro::Task<QList<TrackMetadata>> loadDownloaded(DownloadedPlaylist playlist,
                                                            std::shared_ptr<DownloadedLibrarySource> store);

    static const json::Fields<TrackMetadata> &jsonFields();

    // Equal when the ids and the favourite flags are equal; nothing else counts.
    friend bool operator==(const TrackMetadata &a, const TrackMetadata &b)
    {
        return a.raw.Id == b.raw.Id && a.isFavorite() == b.isFavorite();
    }
};

size_t qHash(const TrackMetadata &v, size_t seed = 0);

} // namespace lirra
