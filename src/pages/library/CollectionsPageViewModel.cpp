#include "CollectionsPageViewModel.h"

#include "LibraryListActions.h"

#include "model/ModelText.h"
#include "session/Router.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

QCoro::Task<CollectionsPageViewModel::Loader::Page> fetchCollections(JellyfinClient client, qint64 start, qint64 limit)
{
    const BaseItemDtoQueryResult result = co_await client.getCollections(int(start), int(limit));
    CollectionsPageViewModel::Loader::Page page;
    for (const BaseItemDto &item : result.Items)
        page.items.append(CollectionMetadata{item});
    page.total = result.TotalRecordCount;
    co_return page;
}

} // namespace

CollectionsPageViewModel::CollectionsPageViewModel(QObject *parent)
    : LibraryRowsViewModel(Counted::collections, true, parent), m_loader(QStringLiteral("CollectionsPageViewModel"), pageSize, pageSize)
{
    m_loader.setPrintsProgress(false);
    attach(&m_loader);
}

CollectionsPageViewModel::Loader::Fetch CollectionsPageViewModel::fetchFor(const UserContext &userCtx) const
{
    return keepingFailures<CollectionMetadata>(
        [client = userCtx.client()](qint64 start, qint64 limit) { return fetchCollections(client, start, limit); });
}

QCoro::Task<void> CollectionsPageViewModel::runLoad(UserContext &userCtx)
{
    co_await m_loader.load(false, fetchFor(userCtx));
}

QCoro::Task<void> CollectionsPageViewModel::runLoadMore(UserContext &userCtx)
{
    co_await m_loader.loadMore(fetchFor(userCtx));
}

void CollectionsPageViewModel::showPage(int first, int count)
{
    const UserContext *ctx = userContext();
    showRows(m_loader.items(), first, count, [ctx](const CollectionMetadata &c) {
        const QUrl url = ctx ? c.artworkURL(ctx->client(), artworkSize).value_or(QUrl()) : QUrl();
        return LibraryRowListModel::Row{c.raw.Id, c.raw.Name.value_or(unknownLabel()), url};
    });
}

void CollectionsPageViewModel::trigger(int row, const QString &action)
{
    UserContext *ctx = userContext();
    if (!ctx || row < 0 || row >= m_loader.items().size())
        return;
    const CollectionMetadata collection = m_loader.items().at(row);
    LibraryListActions::runRowAction(
        *ctx, action,
        [ctx, collection](LibraryActions::Queueing how) {
            LibraryListActions::playCollection(*ctx, collection, false, how);
        },
        collection.raw.Id, collection.raw.Name.value_or(unknownLabel()));
}

void CollectionsPageViewModel::open(int row)
{
    if (row >= 0 && row < m_loader.items().size())
        pushToCurrentRouter(userContext(), Route(m_loader.items().at(row)));
}

} // namespace lirra
