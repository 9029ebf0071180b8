#pragma once

// The tiles of a grid or section: any values that answer ItemViewData (server albums and
// playlists, downloaded albums and playlists), keyed by item id. Pages append pages of tiles;
// the view draws each row's roles and hands every action back here by row:
//   trigger(row, action)   runs a menu entry or a hover button (MenuActions names)
//   menuEntries(row)       the context menu for the row, built now
// Favourite flips go through the session's FavoritesState (the album tile's mark may download
// the album). "Add to Playlist" and "Delete Playlist" are the page's: the model asks for them
// with addToPlaylistRequested and deleteRequested; the page confirms a deletion and calls
// deleteConfirmed(row), which runs deleteItem (by default the deleteConfirmed signal).

#include "SessionListModel.h"
#include "TrackIdProvider.h"

#include "model/ItemViewData.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lirra {

class TileListModel : public lirra::SessionListModel, public lirra::TrackIdProvider
{
    Q_OBJECT
    Q_INTERFACES(lirra::TrackIdProvider)
    QML_ELEMENT
    // The page can delete its items (the playlists page): the menu ends with "Delete Playlist".
    Q_PROPERTY(bool canDelete READ canDelete WRITE setCanDelete NOTIFY canDeleteChanged)
    // Row 0 is the favourites tile (the playlists page): kind "favorites", its own menu and
    // actions (the library's favourite songs); the items follow from row 1.
    Q_PROPERTY(bool leadsWithFavorites READ leadsWithFavorites WRITE setLeadsWithFavorites NOTIFY leadsWithFavoritesChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        ImageUrlRole, // at 400 pixels; empty without artwork
        CanShuffleRole,
        CanDownloadRole,
        CanRemoveDownloadRole,
        CanAddToPlaylistRole,
        IsFavoriteRole,
        KindRole, // "item", or "favorites" for the favourites tile
    };
    Q_ENUM(Role)

    struct Tile {
        std::shared_ptr<const ItemViewData> data;
        bool isFavorite = false; // the item's flag as loaded
    };

    static constexpr int artworkSize = 400;

    explicit TileListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the tiles: the leading tiles with the same ids stay (updated in place), the rest
    // are replaced (into an empty list: one insertion).
    void setTiles(QList<Tile> tiles);
    // Takes out the tile of the `itemIndex`th item (the favourites row not counted).
    void removeTile(int itemIndex);
    void appendTiles(QList<Tile> tiles);
    Q_INVOKABLE void clear();
    const ItemViewData *tileAt(int row) const;
    std::shared_ptr<const ItemViewData> sharedTileAt(int row) const;

    bool canDelete() const { return m_canDelete; }
    void setCanDelete(bool canDelete);
    bool leadsWithFavorites() const { return m_leadsWithFavorites; }
    void setLeadsWithFavorites(bool leads);

    Q_INVOKABLE virtual QVariantList menuEntries(int row) const;
    // Every entry but "addToPlaylist" and "delete", which are the view's.
    Q_INVOKABLE virtual void trigger(int row, const QString &action);
    Q_INVOKABLE void toggleFavorite(int row);
    Q_INVOKABLE bool isFavorite(int row) const;
    Q_INVOKABLE QString idAt(int row) const { return itemIdAt(row); }
    Q_INVOKABLE QString titleAt(int row) const;
    // The confirmation of "Delete Playlist" was answered "Yes".
    Q_INVOKABLE void deleteConfirmed(int row);

    QCoro::Task<QStringList> trackIdsFor(QString itemId) override;

Q_SIGNALS:
    void canDeleteChanged();
    void leadsWithFavoritesChanged();
    void deleteAccepted(const QString &itemId);

protected:
    QString itemIdAt(int row) const override;
    int favoriteRole() const override { return IsFavoriteRole; }
    // The page's deletion; by default deleteAccepted.
    virtual void deleteItem(int row);

private:
    int lead() const { return m_leadsWithFavorites ? 1 : 0; }
    bool isFavoritesRow(int row) const { return m_leadsWithFavorites && row == 0; }
    // The tile shown at a row; none for the favourites row and outside the list.
    const Tile *tileRow(int row) const;

    QList<Tile> m_tiles;
    bool m_canDelete = false;
    bool m_leadsWithFavorites = false;
};

} // namespace lirra
