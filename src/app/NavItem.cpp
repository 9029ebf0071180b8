#include "NavItem.h"

#include <QCoreApplication>

namespace lirra {

QString rawValue(NavItem item)
{
    return json::wireName(item);
}

std::optional<NavItem> navItemFromRawValue(const QString &raw)
{
    return json::fromWireName<NavItem>(raw);
}

QString title(NavItem item)
{
    const char *text = "";
    switch (item) {
    case NavItem::home: text = QT_TRANSLATE_NOOP("NavigationPage", "Home"); break;
    case NavItem::library: text = QT_TRANSLATE_NOOP("NavigationPage", "Library"); break;
    case NavItem::albums: text = QT_TRANSLATE_NOOP("NavigationPage", "Albums"); break;
    case NavItem::artists: text = QT_TRANSLATE_NOOP("NavigationPage", "Artists"); break;
    case NavItem::songs: text = QT_TRANSLATE_NOOP("NavigationPage", "Songs"); break;
    case NavItem::playlists: text = QT_TRANSLATE_NOOP("NavigationPage", "Playlists"); break;
    case NavItem::genres: text = QT_TRANSLATE_NOOP("NavigationPage", "Genres"); break;
    case NavItem::collections: text = QT_TRANSLATE_NOOP("NavigationPage", "Collections"); break;
    case NavItem::downloads: text = QT_TRANSLATE_NOOP("NavigationPage", "Downloads"); break;
    }
    return QCoreApplication::translate("NavigationPage", text);
}

QString symbolName(NavItem item)
{
    switch (item) {
    case NavItem::home: return QStringLiteral("house");
    case NavItem::library: return QStringLiteral("music.note.square.stack.fill");
    case NavItem::albums: return QStringLiteral("square.stack");
    case NavItem::artists: return QStringLiteral("music.microphone");
    case NavItem::songs: return QStringLiteral("music.note");
    case NavItem::playlists: return QStringLiteral("music.note.list");
    case NavItem::genres: return QStringLiteral("guitars");
    case NavItem::collections: return QStringLiteral("square.grid.2x2");
    case NavItem::downloads: return QStringLiteral("arrow.down.circle");
    }
    return QString();
}

QString rootPage(NavItem item)
{
    switch (item) {
    case NavItem::home: return QStringLiteral("HomePage");
    case NavItem::library: return QStringLiteral("LibraryPage");
    case NavItem::albums: return QStringLiteral("AlbumsPage");
    case NavItem::artists: return QStringLiteral("AlbumArtistsPage");
    case NavItem::songs: return QStringLiteral("SongsPage");
    case NavItem::playlists: return QStringLiteral("AllPlaylistsPage");
    case NavItem::genres: return QStringLiteral("GenresPage");
    case NavItem::collections: return QStringLiteral("CollectionsPage");
    case NavItem::downloads: return QStringLiteral("DownloadedPage");
    }
    return QString();
}

} // namespace lirra
