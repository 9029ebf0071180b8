#include "AlbumTilesViewModel.h"

#include "components/AlbumMetadataItem.h"
#include "session/Router.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

QCoro::Task<AlbumTilesViewModel::Loader::Page> fetchAlbums(JellyfinClient client, QueryItems query)
{
    const BaseItemDtoQueryResult result = co_await client.getItems(std::move(query));
    AlbumTilesViewModel::Loader::Page page;
    page.items.reserve(result.Items.size());
    for (const BaseItemDto &item : result.Items)
        page.items.append(AlbumMetadata{item});
    page.total = result.TotalRecordCount;
    co_return page;
}

} // namespace

AlbumTilesViewModel::AlbumTilesViewModel(QString label, bool reloadsOnAppear, QObject *parent)
    : PagedListViewModel(Counted::albums, reloadsOnAppear, parent),
      m_loader(std::move(label), pageSize, pageSize)
{
    attach(&m_loader);
}

void AlbumTilesViewModel::sessionChanged()
{
    m_tiles.setUserContext(userContext());
}

AlbumTilesViewModel::Loader::Fetch AlbumTilesViewModel::fetchFor(const UserContext &userCtx) const
{
    return keepingFailures<AlbumMetadata>(
        [client = userCtx.client(), build = queryBuilder(userCtx)](qint64 start, qint64 limit) {
            return fetchAlbums(client, build(start, limit));
        });
}

QCoro::Task<void> AlbumTilesViewModel::runLoad(UserContext &userCtx)
{
    co_await m_loader.load(false, fetchFor(userCtx));
}

QCoro::Task<void> AlbumTilesViewModel::runLoadMore(UserContext &userCtx)
{
    co_await m_loader.loadMore(fetchFor(userCtx));
}

void AlbumTilesViewModel::showPage(int first, int count)
{
    QList<TileListModel::Tile> tiles;
    tiles.reserve(count);
    const QList<AlbumMetadata> &items = m_loader.items();
    for (int i = first; i < first + count && i < items.size(); ++i) {
        const AlbumMetadata &album = items.at(i);
        const bool favorite = album.raw.UserData && album.raw.UserData->IsFavorite;
        tiles.append({std::make_shared<AlbumMetadataItem>(album, true), favorite});
    }
    if (first == 0)
        m_tiles.setTiles(std::move(tiles));
    else
        m_tiles.appendTiles(std::move(tiles));
}

void AlbumTilesViewModel::open(int row)
{
    if (row < 0 || row >= m_loader.items().size())
        return;
    pushToCurrentRouter(userContext(), Route(m_loader.items().at(row)));
}

} // namespace lirra
