#include "TrackMetadata.h"

#include "DownloadRecords.h"
#include "DownloadedLibrarySource.h"
#include "ItemImages.h"
#include "ModelText.h"

#include <cmath>

namespace lirra {

std::optional<QUrl> TrackMetadata::artworkURL(const JellyfinClient &client, int size) const
{
    return artworkURL(serverURLOf(client), size);
}

std::optional<QUrl> TrackMetadata::artworkURL(const QUrl &serverURL, int size) const
{
    // The first source that applies decides, even when its address cannot be formed.
    if (localArtworkUrl)
        return localArtworkUrl;
    if (raw.ImageTags && raw.ImageTags->contains(QStringLiteral("Primary")))
        return primaryImageURL(serverURL, raw, size);
    if (raw.AlbumId && raw.AlbumPrimaryImageTag)
        return itemImageURL(serverURL, *raw.AlbumId, QStringLiteral("Primary"), size, *raw.AlbumPrimaryImageTag);
    if (albumMetadata)
        return albumMetadata->artworkURL(serverURL, size);
    return std::nullopt;
}

QString TrackMetadata::artistName() const
{
    if (raw.ArtistItems && !raw.ArtistItems->isEmpty())
        return raw.ArtistItems->first().Name;
    return unknownLabel();
}

QString TrackMetadata::albumName() const
{
    if (albumMetadata)
        return albumMetadata->raw.Name.value_or(unknownLabel());
    return raw.Album.value_or(unknownLabel());
}

std::optional<QString> TrackMetadata::albumTitle() const
{
    if (albumMetadata)
        return albumName();
    return raw.Album;
}

std::optional<MediaStream> TrackMetadata::audioStream() const
{
    if (!raw.MediaStreams)
        return std::nullopt;
    for (const MediaStream &s : *raw.MediaStreams) {
        if (s.streamType && *s.streamType == QLatin1String("Audio"))
            return s;
    }
    return std::nullopt;
}

BaseItemDto TrackMetadata::baseItemFromDownloaded(const DownloadedTrack &t)
{
    BaseItemDto item;
    item.Album = t.albumName;
    item.AlbumArtist = t.artistName;
    if (t.artistId)
        item.AlbumArtists = QList<NameGuidPair>{{*t.artistId, t.artistName}};

    // A present list wins, even when empty; otherwise the single artist when its id is known.
    QList<ArtistRef> artists;
    if (t.artists)
        artists = *t.artists;
    else if (t.artistId)
        artists = {{*t.artistId, t.artistName}};
    if (!artists.isEmpty()) {
        QList<NameGuidPair> items;
        items.reserve(artists.size());
        for (const ArtistRef &a : artists)
            items.append({a.id, a.name});
        item.ArtistItems = items;
    }

    item.AlbumId = t.albumId;
    item.Genres = t.genres;
    item.Name = t.name;
    item.Id = t.trackId;
    item.IndexNumber = t.trackNumber;
    item.ParentIndexNumber = t.discNumber;
    item.ProductionYear = t.productionYear;
    if (t.duration) {
        // Truncated toward zero; a value that has no 64-bit tick count gives no run time.
        const double ticks = std::trunc(*t.duration * 10000000.0);
        if (std::isfinite(ticks) && ticks >= -9.2e18 && ticks <= 9.2e18)
            item.RunTimeTicks = qint64(ticks);
    }
    item.NormalizationGain = t.normalizationGain;
    item.AlbumNormalizationGain = t.albumNormalizationGain;
    item.UserData = UserItemDataDto{t.isFavorite, std::nullopt, 0, std::nullopt};
    if (t.downloadedCodec) {
        MediaStream s;
        s.streamType = QStringLiteral("Audio");
        s.Codec = t.downloadedCodec;
        s.SampleRate = t.downloadedSampleRate;
        s.Channels = t.downloadedChannels;
        s.BitRate = t.downloadedBitRate;
        item.MediaStreams = QList<MediaStream>{s};
    }
    return item;
}

QCoro::Task<TrackMetadata> TrackMetadata::fromDownloaded(DownloadedTrack track, std::shared_ptr<DownloadedLibrarySource> store)
{
    TrackMetadata value;
    value.raw = baseItemFromDownloaded(track);
    // The store keeps no artwork under an empty id.
    if (track.albumId && !track.albumId->isEmpty())
        value.localArtworkUrl = co_await store->artworkURL(*track.albumId);
    co_return value;
}

QCoro::Task<QList<TrackMetadata>> TrackMetadata::loadDownloaded(DownloadedPlaylist playlist,
                                                                std::shared_ptr<DownloadedLibrarySource> store)
{
    const QList<DownloadedTrack> records = co_await store->downloadedTracks(playlist.trackIds);
    QList<TrackMetadata> out;
    out.reserve(records.size());
    for (const DownloadedTrack &record : records)
        out.append(co_await fromDownloaded(record, store));
    co_return out;
}

const json::Fields<TrackMetadata> &TrackMetadata::jsonFields()
{
    static const json::Fields<TrackMetadata> f{
        {"albumMetadata", &TrackMetadata::albumMetadata},
        {"raw", &TrackMetadata::raw},
        {"localArtworkUrl", &TrackMetadata::localArtworkUrl},
    };
    return f;
}

size_t qHash(const TrackMetadata &v, size_t seed)
{
    return qHashMulti(seed, v.raw.Id, quint8(v.isFavorite() ? 1 : 0));
}

} // namespace lirra
