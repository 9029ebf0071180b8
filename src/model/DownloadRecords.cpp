#include "DownloadRecords.h"

#include "PlainFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>

namespace lirra {

const json::Fields<ArtistRef> &ArtistRef::jsonFields()
{
    static const json::Fields<ArtistRef> f{{"id", &ArtistRef::id}, {"name", &ArtistRef::name}};
    return f;
}

QString DownloadedTrack::albumArtFileName(const QString &albumId)
{
    checkedFileName(albumId);
    return checkedFileName(albumId + QStringLiteral(".jpg"));
}

QString DownloadedTrack::originalFileName(const QString &trackId, const QString &extension)
{
    // The id and the extension must each be plain on their own: "x/." + "." would pass as a whole.
    checkedFileName(trackId);
    checkedFileName(extension);
    return checkedFileName(trackId + QLatin1Char('.') + extension);
}

const json::Fields<DownloadedTrack> &DownloadedTrack::jsonFields()
{
    using T = DownloadedTrack;
    static const json::Fields<T> f{
        {"trackId", &T::trackId},
        {"name", &T::name},
        {"artistId", &T::artistId},
        {"artistName", &T::artistName},
        {"artists", &T::artists},
        {"albumName", &T::albumName},
        {"albumId", &T::albumId},
        {"duration", &T::duration},
        {"trackNumber", &T::trackNumber},
        {"discNumber", &T::discNumber},
        {"genres", &T::genres},
        {"productionYear", &T::productionYear},
        {"albumArtPath", &T::albumArtPath},
        {"hlsDownloadId", &T::hlsDownloadId},
        {"playSessionId", &T::playSessionId},
        {"downloadDate", &T::downloadDate},
        {"isFavorite", &T::isFavorite},
        {"downloadedCodec", &T::downloadedCodec},
        {"downloadedSampleRate", &T::downloadedSampleRate},
        {"downloadedChannels", &T::downloadedChannels},
        {"downloadedBitRate", &T::downloadedBitRate},
        {"originalFilePath", &T::originalFilePath},
        {"normalizationGain", &T::normalizationGain},
        {"albumNormalizationGain", &T::albumNormalizationGain},
    };
    return f;
}

void DownloadedTrack::jsonValidate(const DownloadedTrack &track)
{
    if (track.albumArtPath && !isPlainFileName(*track.albumArtPath))
        throw json::JsonError(QStringLiteral("not a plain file name"), QStringLiteral("albumArtPath"));
    if (track.originalFilePath && !isPlainFileName(*track.originalFilePath))
        throw json::JsonError(QStringLiteral("not a plain file name"), QStringLiteral("originalFilePath"));
}

QString downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/JellyfinDownloads");
}

QString DownloadedPlaylist::artworkFileName(const QString &playlistId)
{
    checkedFileName(playlistId);
    return checkedFileName(QStringLiteral("p_") + playlistId + QStringLiteral(".jpg"));
}

std::optional<QUrl> DownloadedPlaylist::localArtworkURL() const
{
    if (!isPlainFileName(playlistId))
        return std::nullopt;
    const QString name = QStringLiteral("p_") + playlistId + QStringLiteral(".jpg");
    if (!isPlainFileName(name))
        return std::nullopt;
    const QString path = downloadsFolder() + QStringLiteral("/artwork/") + name;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

const json::Fields<DownloadedPlaylist> &DownloadedPlaylist::jsonFields()
{
    using P = DownloadedPlaylist;
    static const json::Fields<P> f{
        {"playlistId", &P::playlistId},
        {"name", &P::name},
        {"trackIds", &P::trackIds},
        {"downloadDate", &P::downloadDate},
    };
    return f;
}

QList<DownloadedAlbum> DownloadedAlbum::albums(const QList<DownloadedTrack> &tracks)
{
    // Groups in the order their first track appears; ties in date keep that order.
    QList<DownloadedAlbum> out;
    QHash<QString, qsizetype> slot;
    for (const DownloadedTrack &t : tracks) {
        const QString key = t.albumId.value_or(QStringLiteral("unknown"));
        const auto found = slot.constFind(key);
        if (found == slot.constEnd()) {
            slot.insert(key, out.size());
            out.append(DownloadedAlbum{key, t.albumName, t.artistId, t.artistName, 1, t.albumArtPath, t.genres,
                                       t.productionYear, t.downloadDate});
        } else {
            DownloadedAlbum &album = out[*found];
            ++album.trackCount;
            if (t.downloadDate > album.downloadDate)
                album.downloadDate = t.downloadDate;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DownloadedAlbum &a, const DownloadedAlbum &b) { return a.downloadDate > b.downloadDate; });
    return out;
}

BaseItemDto DownloadedAlbum::asBaseItem() const
{
    BaseItemDto item;
    item.Id = albumId;
    item.Name = albumName;
    item.AlbumArtist = artistName;
    if (artistId)
        item.AlbumArtists = QList<NameGuidPair>{{*artistId, artistName}};
    item.Genres = genres;
    item.ProductionYear = productionYear;
    return item;
}

namespace {
template <typename T>
size_t hashOptional(size_t seed, const std::optional<T> &v)
{
    return v ? qHashMulti(seed, quint8(1), *v) : qHashMulti(seed, quint8(0));
}
} // namespace

size_t qHash(const DownloadedAlbum &a, size_t seed)
{
    size_t h = qHashMulti(seed, a.albumId, a.albumName);
    h = hashOptional(h, a.artistId);
    h = qHashMulti(h, a.artistName, a.trackCount);
    h = hashOptional(h, a.albumArtPath);
    h = hashOptional(h, a.genres);
    h = hashOptional(h, a.productionYear);
    return qHashMulti(h, a.downloadDate);
}

} // namespace lirra

namespace lirra::json {

DownloadMetadataIndex Codec<DownloadMetadataIndex>::read(const QJsonValue &v)
{
    if (!v.isObject())
        throwWrongType("an object", v);
    const QJsonObject o = v.toObject();
    DownloadMetadataIndex index;
    const QJsonValue tracks = o.value(QLatin1String("tracks"));
    try {
        if (tracks.isUndefined() || tracks.isNull())
            throw JsonError(QStringLiteral("required value is missing"));
        index.tracks = Codec<QMap<QString, DownloadedTrack>>::read(tracks);
    } catch (const JsonError &e) {
        throw e.within(QStringLiteral("tracks"));
    }
    const QJsonValue playlists = o.value(QLatin1String("playlists"));
    if (!playlists.isUndefined() && !playlists.isNull()) {
        try {
            index.playlists = Codec<QMap<QString, DownloadedPlaylist>>::read(playlists);
        } catch (const JsonError &e) {
            throw e.within(QStringLiteral("playlists"));
        }
    }
    return index;
}

QJsonValue Codec<DownloadMetadataIndex>::write(const DownloadMetadataIndex &index)
{
    QJsonObject o;
    try {
        o.insert(QLatin1String("tracks"), Codec<QMap<QString, DownloadedTrack>>::write(index.tracks));
    } catch (const JsonError &e) {
        throw e.within(QStringLiteral("tracks"));
    }
    try {
        o.insert(QLatin1String("playlists"), Codec<QMap<QString, DownloadedPlaylist>>::write(index.playlists));
    } catch (const JsonError &e) {
        throw e.within(QStringLiteral("playlists"));
    }
    return o;
}

} // namespace lirra::json
