#include "LibraryMenus.h"

#include "model/ItemViewData.h"
#include "model/TrackMetadata.h"

namespace lirra {

namespace {

namespace A = MenuActions;

MenuEntry playEntry()
{
    return MenuEntry::item(A::play, MenuText::tr("Play"), QStringLiteral("play.fill"));
}
MenuEntry shuffleEntry()
{
    return MenuEntry::item(A::shuffle, MenuText::tr("Shuffle"), QStringLiteral("shuffle"));
}
MenuEntry playNextEntry()
{
    return MenuEntry::item(A::playNext, MenuText::tr("Play Next"), QStringLiteral("text.line.first.and.arrowtriangle.forward"));
}
MenuEntry playLaterEntry()
{
    return MenuEntry::item(A::playLater, MenuText::tr("Play Later"), QStringLiteral("text.line.last.and.arrowtriangle.forward"));
}
MenuEntry instantMixEntry()
{
    return MenuEntry::item(A::instantMix, MenuText::tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right"));
}
MenuEntry favoriteEntry(bool isFavorite)
{
    return isFavorite ? MenuEntry::item(A::favorite, MenuText::tr("Unfavorite"), QStringLiteral("heart.slash.fill"))
                      : MenuEntry::item(A::favorite, MenuText::tr("Favorite"), QStringLiteral("heart.fill"));
}
MenuEntry downloadEntry()
{
    return MenuEntry::item(A::download, MenuText::tr("Download"), QStringLiteral("arrow.down.circle"));
}
MenuEntry removeDownloadEntry()
{
    return MenuEntry::item(A::removeDownload, MenuText::tr("Remove Download"), QStringLiteral("trash"), true);
}
MenuEntry addToPlaylistEntry()
{
    return MenuEntry::item(A::addToPlaylist, MenuText::tr("Add to Playlist"), QStringLiteral("text.badge.plus"));
}

} // namespace

QList<MenuEntry> tileMenu(const ItemViewData &data, bool isFavorite, bool canDelete)
{
    QList<MenuEntry> out{playEntry()};
    if (data.canShuffle())
        out << shuffleEntry();
    out << playNextEntry() << playLaterEntry() << instantMixEntry() << MenuEntry::divider() << favoriteEntry(isFavorite);
    if (data.canDownload())
        out << downloadEntry();
    if (data.canRemoveDownload())
        out << removeDownloadEntry();
    if (data.canAddToPlaylist())
        out << addToPlaylistEntry();
    if (canDelete)
        out << MenuEntry::divider() << MenuEntry::item(A::deleteItem, MenuText::tr("Delete Playlist"), QStringLiteral("trash"), true);
    return out;
}

QList<MenuEntry> favoritesTileMenu()
{
    return {playEntry(), shuffleEntry(), playNextEntry(), playLaterEntry(), MenuEntry::divider(), downloadEntry()};
}

QList<MenuEntry> trackRowMenu(const TrackMetadata &track, bool isFavorite, DownloadStatus::Kind status, bool canRemove)
{
    QList<MenuEntry> out{playEntry(), playNextEntry(), playLaterEntry(), instantMixEntry()};
    if (canRemove)
        out << MenuEntry::item(A::removeFromQueue, MenuText::tr("Remove from Queue"), QStringLiteral("minus.circle"), true);

    const QList<NameGuidPair> artists = track.raw.ArtistItems.value_or(QList<NameGuidPair>{});
    const QString goTo = MenuText::tr("Go to Artist");
    const QString mic = QStringLiteral("music.mic");
    if (artists.size() == 1) {
        MenuEntry e = MenuEntry::item(A::goToArtist, goTo, mic);
        e.argument = artists.first().Id;
        out << MenuEntry::divider() << e;
    } else if (artists.size() > 1) {
        QList<MenuEntry> children;
        for (const NameGuidPair &artist : artists) {
            MenuEntry e = MenuEntry::item(A::goToArtist, artist.Name, QString());
            e.argument = artist.Id;
            children << e;
        }
        out << MenuEntry::divider() << MenuEntry::submenu(goTo, mic, children);
    }

    out << MenuEntry::divider() << favoriteEntry(isFavorite);
    switch (status) {
    case DownloadStatus::Kind::completed:
        out << removeDownloadEntry();
        break;
    case DownloadStatus::Kind::failed:
        out << MenuEntry::item(A::download, MenuText::tr("Retry Download"), QStringLiteral("arrow.clockwise"));
        break;
    default:
        out << downloadEntry();
        break;
    }
    out << addToPlaylistEntry();
    return out;
}

QList<MenuEntry> carouselRowMenu()
{
    return {playNextEntry(), playLaterEntry(), instantMixEntry(), MenuEntry::divider(), addToPlaylistEntry()};
}

QList<MenuEntry> offlineTileMenu(const ItemViewData &data)
{
    QList<MenuEntry> out{playEntry()};
    if (data.canShuffle())
        out << shuffleEntry();
    out << playNextEntry() << playLaterEntry();
    if (data.canRemoveDownload())
        out << MenuEntry::divider() << removeDownloadEntry();
    return out;
}

QList<MenuEntry> offlineTrackRowMenu(bool playable)
{
    if (!playable)
        return {removeDownloadEntry()};
    return {playEntry(), playNextEntry(), playLaterEntry(), MenuEntry::divider(), removeDownloadEntry()};
}

} // namespace lirra
