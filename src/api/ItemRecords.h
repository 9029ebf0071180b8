#pragma once

// The server's item records: every library object (track, album, artist, playlist, genre,
// collection, library view) arrives as a BaseItemDto. These forms are also stored inside the
// program's own files (playback state, queue history, saved logins), so they are a stored format.

#include "Json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace lirra {

// Kind of a library view. Newer servers add kinds; one unlisted kind must not fail the whole
// list of views, so unlisted wire values read as `unknown`.
enum class CollectionType {
    unknown,
    movies,
    tvshows,
    music,
    musicvideos,
    trailers,
    homevideos,
    boxsets,
    books,
    photos,
    livetv,
    playlists,
    folders,
};

enum class SortOrder { Ascending, Descending };

// The server's sort keys; only ever sent as their wire value.
enum class ItemSortBy {
    Default,
    AiredEpisodeOrder,
    Album,
    AlbumArtist,
    Artist,
    DateCreated,
    OfficialRating,
    DatePlayed,
    PremiereDate,
    StartDate,
    SortName,
    Name,
    Random,
    Runtime,
    CommunityRating,
    ProductionYear,
    PlayCount,
    CriticRating,
    IsFolder,
    IsUnplayed,
    IsPlayed,
    SeriesSortName,
    VideoBitRate,
    AirTime,
    Studio,
    IsFavoriteOrLiked,
    DateLastContentAdded,
    SeriesDatePlayed,
    ParentIndexNumber,
    IndexNumber,
    SimilarityScore,
    SearchScore,
};

// Wire values and construction from them (exact, case-sensitive; no case for any other text).
QString wireValue(CollectionType value);
std::optional<CollectionType> collectionTypeFromWireValue(const QString &text);
QString wireValue(SortOrder value);
std::optional<SortOrder> sortOrderFromWireValue(const QString &text);
QString wireValue(ItemSortBy value);

// Every SortOrder case, in declaration order.
QList<SortOrder> allSortOrders();
// The localized label "Ascending" / "Descending".
QString displayName(SortOrder value);

// The "SortBy" query value: wire values in list order joined with "," ("DateCreated,SortName").
QString sortByQueryValue(const QList<ItemSortBy> &keys);

struct NameGuidPair {
    QString Id;
    QString Name;

    static const json::Fields<NameGuidPair> &jsonFields();
};

struct UserItemDataDto {
    bool IsFavorite = false;
    std::optional<QString> LastPlayedDate; // the server's text, kept as received
    qint64 PlayCount = 0;
    // The server's user-data key. Servers from 10.10 on refuse a playback report whose item has
    // user data without it, so it is kept and sent back unchanged.
    std::optional<QString> Key;

    static const json::Fields<UserItemDataDto> &jsonFields();
};

struct MediaStream {
    std::optional<QString> streamType; // JSON key "Type"
    std::optional<QString> Codec;
    std::optional<qint64> SampleRate;
    std::optional<qint64> Channels;
    std::optional<qint64> BitRate;

    static const json::Fields<MediaStream> &jsonFields();
};

// One source of an item's media; only what the downloads check is read.
struct MediaSourceInfo {
    std::optional<QString> Id;
    std::optional<qint64> Size; // bytes of the original file

    static const json::Fields<MediaSourceInfo> &jsonFields();
};

struct BaseItemDto {
    std::optional<QString> Album;
    std::optional<QString> AlbumArtist;
    std::optional<QList<NameGuidPair>> AlbumArtists;
    std::optional<QList<NameGuidPair>> ArtistItems;
    std::optional<QString> AlbumId;
    std::optional<QString> AlbumPrimaryImageTag;
    std::optional<lirra::CollectionType> CollectionType;
    std::optional<QString> DateCreated; // the server's text, kept as received
    std::optional<QStringList> Genres;
    std::optional<QString> Name;
    QString Id;
    std::optional<QStringList> BackdropImageTags;
    std::optional<QMap<QString, QString>> ImageTags; // image type name -> tag; empty is not absent
    std::optional<qint64> IndexNumber;
    std::optional<qint64> ParentIndexNumber;
    std::optional<QStringList> ParentBackdropImageTags;
    std::optional<QString> ParentId;
    std::optional<QString> PlaylistItemId;
    std::optional<QString> SortName;
    std::optional<qint64> ProductionYear;
    std::optional<qint64> RunTimeTicks;
    std::optional<double> NormalizationGain;
    std::optional<double> AlbumNormalizationGain;
    std::optional<UserItemDataDto> UserData;
    std::optional<QList<MediaStream>> MediaStreams;
    std::optional<QList<MediaSourceInfo>> MediaSources;

    static const json::Fields<BaseItemDto> &jsonFields();

    // Identity is the id alone: two fetches of one item compare equal whatever their user data.
    friend bool operator==(const BaseItemDto &a, const BaseItemDto &b) { return a.Id == b.Id; }
};

inline size_t qHash(const BaseItemDto &item, size_t seed = 0)
{
    return qHash(item.Id, seed);
}

struct BaseItemDtoQueryResult {
    QList<BaseItemDto> Items;
    qint64 StartIndex = 0;
    qint64 TotalRecordCount = 0;

    static const json::Fields<BaseItemDtoQueryResult> &jsonFields();
};

struct User {
    QString Id;
    std::optional<QString> Name;
    std::optional<QString> PrimaryImageTag;

    static const json::Fields<User> &jsonFields();
};

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::CollectionType> {
    using E = lirra::CollectionType;
    static constexpr std::array values{
        std::pair{E::unknown, std::string_view("unknown")},
        std::pair{E::movies, std::string_view("movies")},
        std::pair{E::tvshows, std::string_view("tvshows")},
        std::pair{E::music, std::string_view("music")},
        std::pair{E::musicvideos, std::string_view("musicvideos")},
        std::pair{E::trailers, std::string_view("trailers")},
        std::pair{E::homevideos, std::string_view("homevideos")},
        std::pair{E::boxsets, std::string_view("boxsets")},
        std::pair{E::books, std::string_view("books")},
        std::pair{E::photos, std::string_view("photos")},
        std::pair{E::livetv, std::string_view("livetv")},
        std::pair{E::playlists, std::string_view("playlists")},
        std::pair{E::folders, std::string_view("folders")},
    };
    static constexpr E unknown = E::unknown;
};

template <>
struct lirra::json::EnumTable<lirra::SortOrder> {
    using E = lirra::SortOrder;
    static constexpr std::array values{
        std::pair{E::Ascending, std::string_view("Ascending")},
        std::pair{E::Descending, std::string_view("Descending")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::ItemSortBy> {
    using E = lirra::ItemSortBy;
    static constexpr std::array values{
        std::pair{E::Default, std::string_view("Default")},
        std::pair{E::AiredEpisodeOrder, std::string_view("AiredEpisodeOrder")},
        std::pair{E::Album, std::string_view("Album")},
        std::pair{E::AlbumArtist, std::string_view("AlbumArtist")},
        std::pair{E::Artist, std::string_view("Artist")},
        std::pair{E::DateCreated, std::string_view("DateCreated")},
        std::pair{E::OfficialRating, std::string_view("OfficialRating")},
        std::pair{E::DatePlayed, std::string_view("DatePlayed")},
        std::pair{E::PremiereDate, std::string_view("PremiereDate")},
        std::pair{E::StartDate, std::string_view("StartDate")},
        std::pair{E::SortName, std::string_view("SortName")},
        std::pair{E::Name, std::string_view("Name")},
        std::pair{E::Random, std::string_view("Random")},
        std::pair{E::Runtime, std::string_view("Runtime")},
        std::pair{E::CommunityRating, std::string_view("CommunityRating")},
        std::pair{E::ProductionYear, std::string_view("ProductionYear")},
        std::pair{E::PlayCount, std::string_view("PlayCount")},
        std::pair{E::CriticRating, std::string_view("CriticRating")},
        std::pair{E::IsFolder, std::string_view("IsFolder")},
        std::pair{E::IsUnplayed, std::string_view("IsUnplayed")},
        std::pair{E::IsPlayed, std::string_view("IsPlayed")},
        std::pair{E::SeriesSortName, std::string_view("SeriesSortName")},
        std::pair{E::VideoBitRate, std::string_view("VideoBitRate")},
        std::pair{E::AirTime, std::string_view("AirTime")},
        std::pair{E::Studio, std::string_view("Studio")},
        std::pair{E::IsFavoriteOrLiked, std::string_view("IsFavoriteOrLiked")},
        std::pair{E::DateLastContentAdded, std::string_view("DateLastContentAdded")},
        std::pair{E::SeriesDatePlayed, std::string_view("SeriesDatePlayed")},
        std::pair{E::ParentIndexNumber, std::string_view("ParentIndexNumber")},
        std::pair{E::IndexNumber, std::string_view("IndexNumber")},
        std::pair{E::SimilarityScore, std::string_view("SimilarityScore")},
        std::pair{E::SearchScore, std::string_view("SearchScore")},
    };
};
