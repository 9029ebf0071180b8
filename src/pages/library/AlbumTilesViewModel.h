#pragma once

// A paged grid of album tiles (the albums page, a collection's and a genre's albums): the
// loader of AlbumMetadata and the tile model the grid draws (each tile an album with its artist
// as subtitle). Subclasses give the "/Items" query of a page; a tile's click opens the album.

#include "PagedListViewModel.h"

#include "api/HTTPClient.h"
#include "components/TileListModel.h"
#include "model/AlbumMetadata.h"

#include <functional>

namespace lirra {

class AlbumTilesViewModel : public lirra::PagedListViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the album grid view models")
    Q_PROPERTY(lirra::TileListModel *tiles READ tiles CONSTANT)

public:
    using Loader = PagedListLoader<AlbumMetadata>;
    // The query of the page at `start` of `limit` items, built from values read before.
    using QueryBuilder = std::function<QueryItems(qint64 start, qint64 limit)>;

    TileListModel *tiles() { return &m_tiles; }
    const Loader &loader() const { return m_loader; }

    // A click on a tile: the album's page on the session's current router.
    Q_INVOKABLE void open(int row);

protected:
    AlbumTilesViewModel(QString label, bool reloadsOnAppear, QObject *parent);

    // The settings are read here, when a load or further page starts.
    virtual QueryBuilder queryBuilder(const UserContext &userCtx) const = 0;

    QCoro::Task<void> runLoad(UserContext &userCtx) override;
    QCoro::Task<void> runLoadMore(UserContext &userCtx) override;
    void showPage(int first, int count) override;
    void removeRow(int row) override { m_tiles.removeTile(row); }
    void sessionChanged() override;

    Loader m_loader;
    TileListModel m_tiles;

private:
    Loader::Fetch fetchFor(const UserContext &userCtx) const;
};

} // namespace lirra
