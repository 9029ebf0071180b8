#include "OfflineTileListModel.h"
#include "OfflineAlbumMetadataItem.h"
#include "OfflineLibrary.h"
#include "OfflinePlaylistMetadataItem.h"

#include "components/LibraryMenus.h"
#include "session/UserContext.h"

namespace lirra {

OfflineTileListModel::OfflineTileListModel(QObject *parent) : TileListModel(parent) {}

QVariantList OfflineTileListModel::menuEntries(int row) const
{
    const ItemViewData *d = tileAt(row);
    return d ? toVariantList(offlineTileMenu(*d)) : QVariantList();
}

void OfflineTileListModel::trigger(int row, const QString &action)
{
    namespace A = MenuActions;
    const ItemViewData *d = tileAt(row);
    if (!d)
        return;
    if (action == A::removeDownload) {
        if (d->canRemoveDownload())
            Q_EMIT removalRequested(d->id(), removalQuestion(*d));
        return;
    }
    // Nothing that would ask the server.
    if (action == A::play || action == A::shuffle || action == A::playNext || action == A::playLater)
        TileListModel::trigger(row, action);
}

void OfflineTileListModel::removeConfirmed(const QString &itemId)
{
    UserContext *ctx = userContext();
    const QList<int> rows = rowsOf(itemId);
    if (!ctx || rows.isEmpty())
        return;
    // The tile stays in its list until the store's index has changed; a failure keeps it.
    if (const std::shared_ptr<const ItemViewData> d = sharedTileAt(rows.first()))
        d->removeDownload(*ctx);
}

QString OfflineTileListModel::removalQuestion(const ItemViewData &item) const
{
    if (const auto *album = dynamic_cast<const OfflineAlbumMetadataItem *>(&item))
        return OfflineLibrary::albumRemovalQuestion(album->title(), int(album->album.trackCount));
    return OfflineLibrary::playlistRemovalQuestion(item.title());
}

} // namespace lirra
