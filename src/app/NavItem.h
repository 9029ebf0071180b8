#pragma once

// The main window's navigation destinations. The raw value of each is its case name; the
// sidebar shows Home, Downloads and the six library lists, the tab-bar layout also a Library
// overview tab.

#include "api/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace lirra {

enum class NavItem { home, library, albums, artists, songs, playlists, genres, collections, downloads };

QString rawValue(NavItem item);
// Exact and case-sensitive; a text that names no case gives nothing.
std::optional<NavItem> navItemFromRawValue(const QString &raw);

// The sidebar label and navigation title ("Home", "Albums", ...), translated.
QString title(NavItem item);
// The symbol name of the sidebar label.
QString symbolName(NavItem item);
// The QML component of the destination's root page ("HomePage", "AlbumsPage", ...).
QString rootPage(NavItem item);

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::NavItem> {
    using E = lirra::NavItem;
    static constexpr std::array values{
        std::pair{E::home, std::string_view("home")},           std::pair{E::library, std::string_view("library")},
        std::pair{E::albums, std::string_view("albums")},       std::pair{E::artists, std::string_view("artists")},
        std::pair{E::songs, std::string_view("songs")},         std::pair{E::playlists, std::string_view("playlists")},
        std::pair{E::genres, std::string_view("genres")},       std::pair{E::collections, std::string_view("collections")},
        std::pair{E::downloads, std::string_view("downloads")},
    };
};
