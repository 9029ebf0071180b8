#pragma once

// The playlists page: the favourites tile first, then the user's playlists in the stored sort
// ("playlistSortBy", default Name; "playlistSortOrder", default Ascending), a page of 100 at a
// time. The subtitle counts the tiles (the server's total and the favourites tile). A tile's
// Delete Playlist, once confirmed, asks the server; only when it answered 2xx does the tile go
// (and the offset of the next page and the total go down by one); a failed deletion keeps the
// tile and tells the user. The page reloads on every appearance and after the add-playlist
// sheet closed.

#include "PagedListViewModel.h"

#include "api/ItemRecords.h"
#include "components/TileListModel.h"
#include "model/PlaylistMetadata.h"
#include "model/SortKeys.h"

namespace lirra {

class AllPlaylistsPageViewModel : public lirra::PagedListViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::TileListModel *tiles READ tiles CONSTANT)
    Q_PROPERTY(QString sortBy READ sortByName WRITE setSortByName NOTIFY sortByChanged)
    Q_PROPERTY(QString sortOrder READ sortOrderName WRITE setSortOrderName NOTIFY sortOrderChanged)
    Q_PROPERTY(QVariantList sortByChoices READ sortByChoices CONSTANT)
    Q_PROPERTY(QVariantList sortOrderChoices READ sortOrderChoices CONSTANT)

public:
    using Loader = PagedListLoader<PlaylistMetadata>;

    explicit AllPlaylistsPageViewModel(QObject *parent = nullptr);

    TileListModel *tiles() { return &m_tiles; }
    const Loader &loader() const { return m_loader; }

    PlaylistSortBy selectedSortBy() const;
    SortOrder selectedSortOrder() const;
    void setSelectedSortBy(PlaylistSortBy value);
    void setSelectedSortOrder(SortOrder value);
    QString sortByName() const { return rawValue(selectedSortBy()); }
    void setSortByName(const QString &name);
    QString sortOrderName() const { return wireValue(selectedSortOrder()); }
    void setSortOrderName(const QString &name);
    QVariantList sortByChoices() const;
    QVariantList sortOrderChoices() const;

    QString subtitle() const override;

    // A click on a tile (row 0: the favourite songs).
    Q_INVOKABLE void open(int row);
    // Deletes the playlist on the server; its tile goes once the server agreed.
    QCoro::Task<void> deletePlaylist(QString playlistId);

Q_SIGNALS:
    void sortByChanged();
    void sortOrderChanged();

protected:
    QCoro::Task<void> runLoad(UserContext &userCtx) override;
    QCoro::Task<void> runLoadMore(UserContext &userCtx) override;
    void showPage(int first, int count) override;
    void removeRow(int row) override { m_tiles.removeTile(row); }
    int viewRowOfItem(int itemIndex) const override { return itemIndex + 1; }
    QString listName() const override { return tr("The playlists"); }
    void sessionChanged() override;

private:
    Loader::Fetch fetchFor(const UserContext &userCtx) const;

    Loader m_loader;
    TileListModel m_tiles;
};

} // namespace lirra
