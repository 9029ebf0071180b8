#include "GenresPageViewModel.h"

#include "LibraryListActions.h"

#include "model/ModelText.h"
#include "session/Router.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

QCoro::Task<GenresPageViewModel::Loader::Page> fetchGenres(JellyfinClient client, QString libraryId, qint64 start, qint64 limit)
{
    const BaseItemDtoQueryResult result = co_await client.getGenres(libraryId, int(start), int(limit));
    GenresPageViewModel::Loader::Page page;
    for (const BaseItemDto &item : result.Items)
        page.items.append(GenreMetadata{item});
    page.total = result.TotalRecordCount;
    co_return page;
}

} // namespace

GenresPageViewModel::GenresPageViewModel(QObject *parent)
    : LibraryRowsViewModel(Counted::genres, true, parent), m_loader(QStringLiteral("GenresPageViewModel"), pageSize, pageSize)
{
    m_loader.setPrintsProgress(false);
    attach(&m_loader);
}

GenresPageViewModel::Loader::Fetch GenresPageViewModel::fetchFor(const UserContext &userCtx) const
{
    return keepingFailures<GenreMetadata>(
        [client = userCtx.client(), libraryId = userCtx.libraryId()](qint64 start, qint64 limit) {
            return fetchGenres(client, libraryId, start, limit);
        });
}

QCoro::Task<void> GenresPageViewModel::runLoad(UserContext &userCtx)
{
    co_await m_loader.load(false, fetchFor(userCtx));
}

QCoro::Task<void> GenresPageViewModel::runLoadMore(UserContext &userCtx)
{
    co_await m_loader.loadMore(fetchFor(userCtx));
}

void GenresPageViewModel::showPage(int first, int count)
{
    const UserContext *ctx = userContext();
    showRows(m_loader.items(), first, count, [ctx](const GenreMetadata &c) {
        const QUrl url = ctx ? c.artworkURL(ctx->client(), artworkSize).value_or(QUrl()) : QUrl();
        return LibraryRowListModel::Row{c.raw.Id, c.raw.Name.value_or(unknownLabel()), url};
    });
}

void GenresPageViewModel::trigger(int row, const QString &action)
{
    UserContext *ctx = userContext();
    if (!ctx || row < 0 || row >= m_loader.items().size())
        return;
    const GenreMetadata genre = m_loader.items().at(row);
    LibraryListActions::runRowAction(
        *ctx, action,
        [ctx, genre](LibraryActions::Queueing how) {
            LibraryListActions::playGenre(*ctx, genre, false, how);
        },
        genre.raw.Id, genre.raw.Name.value_or(unknownLabel()));
}

void GenresPageViewModel::open(int row)
{
    if (row >= 0 && row < m_loader.items().size())
        pushToCurrentRouter(userContext(), Route(m_loader.items().at(row)));
}

} // namespace lirra
