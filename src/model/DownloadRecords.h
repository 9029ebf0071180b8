#pragma once

// The records of the offline index "metadata.json": every downloaded track and playlist. Field
// names are the JSON member names; dates are seconds since 2001-01-01 UTC; absent fields are
// left out, never written as null.

#include "api/ItemRecords.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace lirra {

struct ArtistRef {
    QString id;
    QString name;

    static const json::Fields<ArtistRef> &jsonFields();
};

struct DownloadedTrack {
    QString trackId;
    QString name;
    std::optional<QString> artistId;
    QString artistName;
    std::optional<QList<ArtistRef>> artists;
    QString albumName;
    std::optional<QString> albumId;
    std::optional<double> duration; // seconds
    std::optional<qint64> trackNumber;
    qint64 discNumber = 1;
    std::optional<QStringList> genres;
    std::optional<qint64> productionYear;
    std::optional<QString> albumArtPath; // file name in the artwork folder: "<albumId>.jpg"
    QString hlsDownloadId;
    QString playSessionId; // empty for an original-file download
    ReferenceDate downloadDate;
    bool isFavorite = false;
    std::optional<QString> downloadedCodec;
    std::optional<qint64> downloadedSampleRate;
    std::optional<qint64> downloadedChannels;
    std::optional<qint64> downloadedBitRate;
    std::optional<QString> originalFilePath; // file name in the file downloader's folder; marks an original-file download
    std::optional<double> normalizationGain;
    std::optional<double> albumNormalizationGain;

    const QString &id() const { return trackId; }

    // File names made from server data; FileNameError when the result is not a plain file name.
    static QString albumArtFileName(const QString &albumId);                              // "<albumId>.jpg"
    static QString originalFileName(const QString &trackId, const QString &extension);    // "<trackId>.<extension>"

    static const json::Fields<DownloadedTrack> &jsonFields();
    // Reading refuses a record whose file names are not plain names.
    static void jsonValidate(const DownloadedTrack &track);

    friend bool operator==(const DownloadedTrack &a, const DownloadedTrack &b) { return a.trackId == b.trackId; }
};

inline size_t qHash(const DownloadedTrack &t, size_t seed = 0)
{
    return qHash(t.trackId, seed);
}

struct DownloadedPlaylist {
    QString playlistId;
    QString name;
    QStringList trackIds; // playlist order
    ReferenceDate downloadDate;

    const QString &id() const { return playlistId; }

    // "<documents>/JellyfinDownloads/artwork/p_<playlistId>.jpg" when that file exists now; absent
    // otherwise, and for an id that would not make a plain file name.
    std::optional<QUrl> localArtworkURL() const;
    // "p_<playlistId>.jpg"; FileNameError when that is not a plain file name.
    static QString artworkFileName(const QString &playlistId);

    static const json::Fields<DownloadedPlaylist> &jsonFields();

    friend bool operator==(const DownloadedPlaylist &a, const DownloadedPlaylist &b)
    {
        return a.playlistId == b.playlistId;
    }
};

inline size_t qHash(const DownloadedPlaylist &p, size_t seed = 0)
{
    return qHash(p.playlistId, seed);
}

// The document. "tracks" is required; a missing or null "playlists" reads as empty. Both are
// always written.
struct DownloadMetadataIndex {
    QMap<QString, DownloadedTrack> tracks;       // by trackId
    QMap<QString, DownloadedPlaylist> playlists; // by playlistId
};

// An album derived from downloaded tracks; never stored.
struct DownloadedAlbum {
    QString albumId; // "unknown" for the tracks without an album id
    QString albumName;
    std::optional<QString> artistId;
    QString artistName;
    qint64 trackCount = 0;
    std::optional<QString> albumArtPath;
    std::optional<QStringList> genres;
    std::optional<qint64> productionYear;
    ReferenceDate downloadDate; // the newest of the group

    const QString &id() const { return albumId; }

    // Groups by album id ("unknown" without one), first record of each group gives the names,
    // newest download first.
    static QList<DownloadedAlbum> albums(const QList<DownloadedTrack> &tracks);
    // The server item that opens the offline album page: id, name, album artist (with its id
    // when known), genres and year; nothing else, so no image tags.
    BaseItemDto asBaseItem() const;

    friend bool operator==(const DownloadedAlbum &, const DownloadedAlbum &) = default;
};

size_t qHash(const DownloadedAlbum &a, size_t seed = 0);

// The folder the offline store keeps its files in: "<documents>/JellyfinDownloads".
QString downloadsFolder();

} // namespace lirra

template <>
struct lirra::json::Codec<lirra::DownloadMetadataIndex> {
    static lirra::DownloadMetadataIndex read(const QJsonValue &v);
    static QJsonValue write(const lirra::DownloadMetadataIndex &index);
};
