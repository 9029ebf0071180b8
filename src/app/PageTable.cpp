#include "PageTable.h"

#include <QFile>
#include <QHash>

namespace lirra {

namespace {

// Component name -> file in the Lirra module. One line per page.
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> pages{
        // Section roots.
        {QStringLiteral("HomePage"), QStringLiteral("pages/detail/HomePage.qml")},
        {QStringLiteral("LibraryPage"), QStringLiteral("pages/detail/LibraryPage.qml")},
        {QStringLiteral("DownloadedPage"), QStringLiteral("pages/offline/DownloadedPage.qml")},
        {QStringLiteral("AlbumsPage"), QStringLiteral("pages/library/AlbumsPage.qml")},
        {QStringLiteral("AlbumArtistsPage"), QStringLiteral("pages/library/AlbumArtistsPage.qml")},
        {QStringLiteral("SongsPage"), QStringLiteral("pages/library/SongsPage.qml")},
        {QStringLiteral("AllPlaylistsPage"), QStringLiteral("pages/library/AllPlaylistsPage.qml")},
        {QStringLiteral("CollectionsPage"), QStringLiteral("pages/library/CollectionsPage.qml")},
        {QStringLiteral("GenresPage"), QStringLiteral("pages/library/GenresPage.qml")},
        // Destinations pushed on a section's stack.
        {QStringLiteral("AlbumDetailPage"), QStringLiteral("pages/detail/AlbumDetailPage.qml")},
        {QStringLiteral("ArtistPage"), QStringLiteral("pages/detail/ArtistPage.qml")},
        {QStringLiteral("GenreDetailPage"), QStringLiteral("pages/library/GenreDetailPage.qml")},
        {QStringLiteral("CollectionDetailPage"), QStringLiteral("pages/library/CollectionDetailPage.qml")},
        {QStringLiteral("PlayListPage"), QStringLiteral("pages/library/PlayListPage.qml")},
        {QStringLiteral("OfflineAlbumDetailPage"), QStringLiteral("pages/offline/OfflineAlbumDetailPage.qml")},
        {QStringLiteral("OfflinePlaylistDetailPage"), QStringLiteral("pages/offline/OfflinePlaylistDetailPage.qml")},
        // Sheets and overlays of the main page.
        {QStringLiteral("SearchMenu"), QStringLiteral("pages/detail/SearchMenu.qml")},
        {QStringLiteral("DonatePage"), QStringLiteral("app/DonatePage.qml")},
        {QStringLiteral("FullscreenPlayerPage"), QStringLiteral("player/FullscreenPlayerPage.qml")},
        {QStringLiteral("MiniPlayerPage"), QStringLiteral("player/MiniPlayerPage.qml")},
        {QStringLiteral("FloatingNowPlayingBar"), QStringLiteral("nowplaying/FloatingNowPlayingBar.qml")},
    };
    return pages;
}

} // namespace

PageTable::PageTable(QObject *parent) : QObject(parent) {}

QString PageTable::tablePath(const QString &component)
{
    return table().value(component);
}

QUrl PageTable::sourceOf(const QString &component) const
{
    const QString path = tablePath(component);
    if (path.isEmpty() || !QFile::exists(QStringLiteral(":/Lirra/") + path))
        return QUrl();
    return QUrl(QStringLiteral("qrc:/Lirra/") + path);
}

QUrl PageTable::pageSource(const QString &component) const
{
    const QUrl source = sourceOf(component);
    return source.isEmpty() ? placeholder() : source;
}

QUrl PageTable::placeholder()
{
    return QUrl(QStringLiteral("qrc:/Lirra/app/PlaceholderPage.qml"));
}

} // namespace lirra
