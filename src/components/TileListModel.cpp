#include "TileListModel.h"

#include "FavoritesState.h"
#include "LibraryActions.h"
#include "LibraryMenus.h"

#include "api/LirraError.h"
#include "session/UserContext.h"

namespace lirra {

TileListModel::TileListModel(QObject *parent)
    : SessionListModel(parent)
{
    LibraryActions::installPlaylistTileActions();
}

int TileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size()) + lead();
}

const TileListModel::Tile *TileListModel::tileRow(int row) const
{
    const int at = row - lead();
    return at >= 0 && at < m_tiles.size() ? &m_tiles.at(at) : nullptr;
}

QVariant TileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    if (isFavoritesRow(index.row())) {
        switch (role) {
        case Qt::DisplayRole:
        case TitleRole:
            return tr("Favorites");
        case KindRole:
            return QStringLiteral("favorites");
        case CanShuffleRole:
            return true;
        case IdRole:
        case SubtitleRole:
            return QString();
        case ImageUrlRole:
            return QUrl();
        case CanDownloadRole:
        case CanRemoveDownloadRole:
        case CanAddToPlaylistRole:
        case IsFavoriteRole:
            return false;
        default:
            return {};
        }
    }
    const Tile &tile = *tileRow(index.row());
    const ItemViewData &d = *tile.data;
    switch (role) {
    case KindRole:
        return QStringLiteral("item");
    case Qt::DisplayRole:
    case TitleRole:
        return d.title();
    case IdRole:
        return d.id();
    case SubtitleRole:
        return d.subtitle();
    case ImageUrlRole: {
        if (!userContext())
            return QUrl();
        return d.imageURL(userContext()->client(), artworkSize).value_or(QUrl());
    }
    case CanShuffleRole:
        return d.canShuffle();
    case CanDownloadRole:
        return d.canDownload();
    case CanRemoveDownloadRole:
        return d.canRemoveDownload();
    case CanAddToPlaylistRole:
        return d.canAddToPlaylist();
    case IsFavoriteRole:
        return isFavorite(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> TileListModel::roleNames() const
{
    return {{IdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {ImageUrlRole, "imageUrl"},
            {CanShuffleRole, "canShuffle"},
            {CanDownloadRole, "canDownload"},
            {CanRemoveDownloadRole, "canRemoveDownload"},
            {CanAddToPlaylistRole, "canAddToPlaylist"},
            {IsFavoriteRole, "isFavorite"},
            {KindRole, "kind"}};
}

void TileListModel::setTiles(QList<Tile> tiles)
{
    tiles.removeIf([](const Tile &t) { return !t.data; });
    // The leading tiles that stay are updated in place, so a reload keeps the grid where it is.
    qsizetype keep = 0;
    const qsizetype common = std::min(tiles.size(), m_tiles.size());
    while (keep < common && m_tiles.at(keep).data->id() == tiles.at(keep).data->id())
        ++keep;
    for (qsizetype i = 0; i < keep; ++i)
        m_tiles[i] = tiles.at(i);
    if (keep > 0)
        Q_EMIT dataChanged(index(lead()), index(lead() + int(keep) - 1));
    if (m_tiles.size() > keep) {
        beginRemoveRows({}, lead() + int(keep), lead() + int(m_tiles.size()) - 1);
        m_tiles.resize(keep);
        rebuildIndex();
        endRemoveRows();
    }
    appendTiles(tiles.mid(keep));
}

void TileListModel::removeTile(int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= m_tiles.size())
        return;
    const int row = lead() + itemIndex;
    beginRemoveRows({}, row, row);
    m_tiles.removeAt(itemIndex);
    rebuildIndex();
    endRemoveRows();
}

void TileListModel::appendTiles(QList<Tile> tiles)
{
    tiles.removeIf([](const Tile &t) { return !t.data; });
    if (tiles.isEmpty())
        return;
    const int first = lead() + int(m_tiles.size());
    beginInsertRows({}, first, first + int(tiles.size()) - 1);
    m_tiles.append(std::move(tiles));
    indexAppended(first);
    endInsertRows();
}

void TileListModel::clear()
{
    setTiles({});
}

const ItemViewData *TileListModel::tileAt(int row) const
{
    const Tile *tile = tileRow(row);
    return tile ? tile->data.get() : nullptr;
}

std::shared_ptr<const ItemViewData> TileListModel::sharedTileAt(int row) const
{
    const Tile *tile = tileRow(row);
    return tile ? tile->data : nullptr;
}

void TileListModel::setLeadsWithFavorites(bool leads)
{
    if (m_leadsWithFavorites == leads)
        return;
    if (leads) {
        beginInsertRows({}, 0, 0);
        m_leadsWithFavorites = true;
        rebuildIndex();
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        m_leadsWithFavorites = false;
        rebuildIndex();
        endRemoveRows();
    }
    Q_EMIT leadsWithFavoritesChanged();
}

void TileListModel::setCanDelete(bool canDelete)
{
    if (m_canDelete == canDelete)
        return;
    m_canDelete = canDelete;
    Q_EMIT canDeleteChanged();
}

QString TileListModel::itemIdAt(int row) const
{
    const Tile *tile = tileRow(row);
    return tile ? tile->data->id() : QString();
}

QString TileListModel::titleAt(int row) const
{
    const Tile *tile = tileRow(row);
    return tile ? tile->data->title() : QString();
}

bool TileListModel::isFavorite(int row) const
{
    const Tile *tile = tileRow(row);
    if (!tile)
        return false;
    const FavoritesState *state = favorites();
    return state ? state->isFavorite(tile->data->id(), tile->isFavorite) : tile->isFavorite;
}

QVariantList TileListModel::menuEntries(int row) const
{
    if (isFavoritesRow(row))
        return toVariantList(favoritesTileMenu());
    const ItemViewData *d = tileAt(row);
    return d ? toVariantList(tileMenu(*d, isFavorite(row), m_canDelete)) : QVariantList();
}

void TileListModel::toggleFavorite(int row)
{
    FavoritesState *state = favorites();
    const Tile *tile = tileRow(row);
    if (!state || !tile)
        return;
    const std::shared_ptr<const ItemViewData> d = tile->data;
    QPointer<UserContext> ctx(userContext());
    state->toggle(d->id(), tile->isFavorite, d->title(), [ctx, d] {
        if (ctx)
            d->didFavorite(*ctx);
    });
}

void TileListModel::trigger(int row, const QString &action)
{
    UserContext *ctx = userContext();
    if (ctx && isFavoritesRow(row)) {
        LibraryActions::favorites(*ctx, action);
        return;
    }
    const std::shared_ptr<const ItemViewData> d = sharedTileAt(row);
    if (!d || !ctx)
        return;
    namespace A = MenuActions;
    if (action == A::play)
        d->play(*ctx);
    else if (action == A::shuffle && d->canShuffle())
        d->shuffle(*ctx);
    else if (action == A::playNext)
        d->playNext(*ctx);
    else if (action == A::playLater)
        d->playLater(*ctx);
    else if (action == A::instantMix)
        LibraryActions::instantMix(*ctx, d->id(), d->title());
    else if (action == A::favorite)
        toggleFavorite(row);
    else if (action == A::download && d->canDownload())
        d->download(*ctx);
    else if (action == A::removeDownload && d->canRemoveDownload())
        d->removeDownload(*ctx);
}

void TileListModel::deleteConfirmed(int row)
{
    if (tileRow(row) && m_canDelete)
        deleteItem(row);
}

void TileListModel::deleteItem(int row)
{
    Q_EMIT deleteAccepted(itemIdAt(row));
}

QCoro::Task<QStringList> TileListModel::trackIdsFor(QString itemId)
{
    UserContext *ctx = userContext();
    for (int row : rowsOf(itemId)) {
        if (const std::shared_ptr<const ItemViewData> d = sharedTileAt(row); d && ctx)
            return d->getTrackIds(*ctx);
    }
    return [](QString message) -> QCoro::Task<QStringList> {
        throw Error(message);
        co_return QStringList();
    }(tr("The item is no longer listed."));
}

} // namespace lirra
