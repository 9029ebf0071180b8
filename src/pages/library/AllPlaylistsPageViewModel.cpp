#include "AllPlaylistsPageViewModel.h"

#include "LibraryListSettings.h"

#include "components/ActionNotices.h"
#include "model/Format.h"
#include "model/ModelText.h"
#include "session/Router.h"
#include "session/UserContext.h"

namespace lirra {

namespace S = LibraryListSettings;

namespace {

QCoro::Task<AllPlaylistsPageViewModel::Loader::Page> fetchPlaylists(JellyfinClient client, QString libraryId,
                                                                    QList<ItemSortBy> sortBy, SortOrder order,
                                                                    qint64 start, qint64 limit)
{
    const BaseItemDtoQueryResult result = co_await client.getPlaylists(libraryId, sortBy, order, int(start), int(limit));
    AllPlaylistsPageViewModel::Loader::Page page;
    for (const BaseItemDto &item : result.Items)
        page.items.append(PlaylistMetadata(item));
    page.total = result.TotalRecordCount;
    co_return page;
}

} // namespace

AllPlaylistsPageViewModel::AllPlaylistsPageViewModel(QObject *parent)
    : PagedListViewModel(Counted::playlists, true, parent),
      m_loader(QStringLiteral("AllPlaylistsPageViewModel"), pageSize, pageSize)
{
    attach(&m_loader);
    // Neither load waits for its answer: the end lines mark the return of the call.
    m_loader.setEndLinesAtStart(true, true);
    m_tiles.setLeadsWithFavorites(true);
    m_tiles.setCanDelete(true);
    connect(&m_tiles, &TileListModel::deleteAccepted, this, [this](const QString &id) { deletePlaylist(id); });
}

PlaylistSortBy AllPlaylistsPageViewModel::selectedSortBy() const
{
    return S::readChoice(userContext(), S::playlistSortByKey, PlaylistSortBy::Name);
}

SortOrder AllPlaylistsPageViewModel::selectedSortOrder() const
{
    return S::readSortOrder(userContext(), S::playlistSortOrderKey, SortOrder::Ascending);
}

void AllPlaylistsPageViewModel::setSelectedSortBy(PlaylistSortBy value)
{
    if (!userContext() || value == selectedSortBy())
        return;
    S::writeText(userContext(), S::playlistSortByKey, rawValue(value));
    Q_EMIT sortByChanged();
    Q_EMIT reordered();
    load();
}

void AllPlaylistsPageViewModel::setSelectedSortOrder(SortOrder value)
{
    if (!userContext() || value == selectedSortOrder())
        return;
    S::writeText(userContext(), S::playlistSortOrderKey, wireValue(value));
    Q_EMIT sortOrderChanged();
    Q_EMIT reordered();
    load();
}

void AllPlaylistsPageViewModel::setSortByName(const QString &name)
{
    if (const auto value = fromRawValue<PlaylistSortBy>(name))
        setSelectedSortBy(*value);
}

void AllPlaylistsPageViewModel::setSortOrderName(const QString &name)
{
    if (const auto value = sortOrderFromWireValue(name))
        setSelectedSortOrder(*value);
}

QVariantList AllPlaylistsPageViewModel::sortByChoices() const
{
    return S::choices<PlaylistSortBy>();
}

QVariantList AllPlaylistsPageViewModel::sortOrderChoices() const
{
    return S::sortOrderChoices();
}

void AllPlaylistsPageViewModel::sessionChanged()
{
    m_tiles.setUserContext(userContext());
    Q_EMIT sortByChanged();
    Q_EMIT sortOrderChanged();
}

QString AllPlaylistsPageViewModel::subtitle() const
{
    const auto total = m_loader.total();
    return total ? countText(*total + 1, Counted::playlists) : QStringLiteral("-");
}

AllPlaylistsPageViewModel::Loader::Fetch AllPlaylistsPageViewModel::fetchFor(const UserContext &userCtx) const
{
    return keepingFailures<PlaylistMetadata>(
        [client = userCtx.client(), libraryId = userCtx.libraryId(), sortBy = S::sortKeys(selectedSortBy()),
         order = selectedSortOrder()](qint64 start, qint64 limit) {
            return fetchPlaylists(client, libraryId, sortBy, order, start, limit);
        });
}

QCoro::Task<void> AllPlaylistsPageViewModel::runLoad(UserContext &userCtx)
{
    co_await m_loader.load(false, fetchFor(userCtx));
}

QCoro::Task<void> AllPlaylistsPageViewModel::runLoadMore(UserContext &userCtx)
{
    co_await m_loader.loadMore(fetchFor(userCtx));
}

void AllPlaylistsPageViewModel::showPage(int first, int count)
{
    QList<TileListModel::Tile> tiles;
    tiles.reserve(count);
    const QList<PlaylistMetadata> &items = m_loader.items();
    for (int i = first; i < first + count && i < items.size(); ++i) {
        const PlaylistMetadata &playlist = items.at(i);
        const bool favorite = playlist.raw.UserData && playlist.raw.UserData->IsFavorite;
        tiles.append({std::make_shared<PlaylistMetadata>(playlist), favorite});
    }
    if (first == 0)
        m_tiles.setTiles(std::move(tiles));
    else
        m_tiles.appendTiles(std::move(tiles));
}

void AllPlaylistsPageViewModel::open(int row)
{
    if (row == 0) {
        pushToCurrentRouter(userContext(), Route(FavoritesRoute{}));
        return;
    }
    const int at = row - 1;
    if (at >= 0 && at < m_loader.items().size())
        pushToCurrentRouter(userContext(), Route(m_loader.items().at(at)));
}

QCoro::Task<void> AllPlaylistsPageViewModel::deletePlaylist(QString playlistId)
{
    QPointer<AllPlaylistsPageViewModel> self(this);
    QPointer<UserContext> ctx(userContext());
    if (!ctx || playlistId.isEmpty())
        co_return;
    QString name = unknownLabel();
    for (const PlaylistMetadata &p : m_loader.items())
        if (p.raw.Id == playlistId)
            name = p.raw.Name.value_or(unknownLabel());
    try {
        const JellyfinClient client = ctx->client();
        auto request = client.deleteItem(playlistId);
        co_await std::move(request);
    } catch (...) {
        ActionNotices::postFailure(ctx, tr("“%1” could not be deleted").arg(name), std::current_exception());
        co_return;
    }
    if (ctx)
        ctx->announceDeleted(playlistId);
    if (!self)
        co_return;
    for (qsizetype i = m_loader.items().size() - 1; i >= 0; --i)
        if (m_loader.items().at(i).raw.Id == playlistId)
            m_loader.removeAt(int(i));
}

} // namespace lirra
