#pragma once

// The sort key of each library list. Raw values are the stored setting values; construction
// from a raw value is exact and case-sensitive.

#include "api/Json.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirra {

enum class TrackSortBy { DateAdded, DatePlayed, PlayCount, Name, Random };
enum class AlbumSortBy { Name, AlbumArtist, CommunityRating, CriticRating, DateAdded, DateReleased, Random };
enum class ArtistSortBy { Name, Random };
enum class PlaylistSortBy { Name, DateAdded, Duration, Random };

QString displayName(TrackSortBy value);
QString displayName(AlbumSortBy value);
QString displayName(ArtistSortBy value);
QString displayName(PlaylistSortBy value);

// Raw value, construction from it and the list of cases, for every enumeration that has an
// EnumTable (the sort keys here and the settings values of SettingsValues.h).
template <json::StringEnum E>
QString rawValue(E value)
{
    return json::wireName(value);
}

template <json::StringEnum E>
std::optional<E> fromRawValue(const QString &raw)
{
    return json::fromWireName<E>(raw);
}

template <json::StringEnum E>
QList<E> allCases()
{
    QList<E> out;
    for (const auto &entry : json::EnumTable<E>::values)
        out.append(entry.first);
    return out;
}

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::TrackSortBy> {
    using E = lirra::TrackSortBy;
    static constexpr std::array values{
        std::pair{E::DateAdded, std::string_view("DateAdded")}, std::pair{E::DatePlayed, std::string_view("DatePlayed")},
        std::pair{E::PlayCount, std::string_view("PlayCount")}, std::pair{E::Name, std::string_view("Name")},
        std::pair{E::Random, std::string_view("Random")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::AlbumSortBy> {
    using E = lirra::AlbumSortBy;
    static constexpr std::array values{
        std::pair{E::Name, std::string_view("Name")},
        std::pair{E::AlbumArtist, std::string_view("AlbumArtist")},
        std::pair{E::CommunityRating, std::string_view("CommunityRating")},
        std::pair{E::CriticRating, std::string_view("CriticRating")},
        std::pair{E::DateAdded, std::string_view("DateAdded")},
        std::pair{E::DateReleased, std::string_view("DateReleased")},
        std::pair{E::Random, std::string_view("Random")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::ArtistSortBy> {
    using E = lirra::ArtistSortBy;
    static constexpr std::array values{
        std::pair{E::Name, std::string_view("Name")},
        std::pair{E::Random, std::string_view("Random")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::PlaylistSortBy> {
    using E = lirra::PlaylistSortBy;
    static constexpr std::array values{
        std::pair{E::Name, std::string_view("Name")},
        std::pair{E::DateAdded, std::string_view("DateAdded")},
        std::pair{E::Duration, std::string_view("Duration")},
        std::pair{E::Random, std::string_view("Random")},
    };
};
