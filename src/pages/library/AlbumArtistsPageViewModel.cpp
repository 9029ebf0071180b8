#include "AlbumArtistsPageViewModel.h"

#include "LibraryListActions.h"
#include "LibraryListSettings.h"

#include "components/AlphabetIndex.h"
#include "model/ModelText.h"
#include "session/Routes.h"
#include "session/UserContext.h"

namespace lirra {

namespace S = LibraryListSettings;

namespace {

QCoro::Task<AlbumArtistsPageViewModel::Loader::Page> fetchArtists(JellyfinClient client, QString libraryId, bool random,
                                                                  SortOrder order, bool favorites, qint64 start,
                                                                  qint64 limit)
{
    const BaseItemDtoQueryResult result =
        co_await client.getAlbumArtists(libraryId, QString(), int(start), int(limit), random, order, favorites);
    AlbumArtistsPageViewModel::Loader::Page page;
    page.items.reserve(result.Items.size());
    for (const BaseItemDto &item : result.Items)
        page.items.append(ArtistMetadata{item});
    page.total = result.TotalRecordCount;
    co_return page;
}

} // namespace

AlbumArtistsPageViewModel::AlbumArtistsPageViewModel(QObject *parent)
    : LibraryRowsViewModel(Counted::artists, false, parent),
      m_loader(QStringLiteral("AlbumArtistsPageViewModel"), pageSize, eagerPageSize)
{
    attach(&m_loader);
    connect(this, &PagedListViewModel::stateChanged, this, &AlbumArtistsPageViewModel::showsIndexChanged);
    connect(this, &PagedListViewModel::isEmptyChanged, this, &AlbumArtistsPageViewModel::showsNoResultsChanged);
    connect(this, &PagedListViewModel::loadErrorChanged, this, &AlbumArtistsPageViewModel::showsNoResultsChanged);
}

ArtistSortBy AlbumArtistsPageViewModel::selectedSortBy() const
{
    return S::readChoice(userContext(), S::artistSortByKey, ArtistSortBy::Name);
}

SortOrder AlbumArtistsPageViewModel::selectedSortOrder() const
{
    return S::readSortOrder(userContext(), S::artistSortOrderKey, SortOrder::Ascending);
}

bool AlbumArtistsPageViewModel::filterFavorites() const
{
    return S::readBool(userContext(), S::artistFilterFavoritesKey, false);
}

bool AlbumArtistsPageViewModel::eagerLoad() const
{
    return S::readBool(userContext(), S::artistEagerLoadKey, false);
}

void AlbumArtistsPageViewModel::settingChanged()
{
    Q_EMIT showsIndexChanged();
    Q_EMIT reordered();
    load();
}

void AlbumArtistsPageViewModel::setSelectedSortBy(ArtistSortBy value)
{
    if (!userContext() || value == selectedSortBy())
        return;
    S::writeText(userContext(), S::artistSortByKey, rawValue(value));
    Q_EMIT sortByChanged();
    settingChanged();
}

void AlbumArtistsPageViewModel::setSelectedSortOrder(SortOrder value)
{
    if (!userContext() || value == selectedSortOrder())
        return;
    S::writeText(userContext(), S::artistSortOrderKey, wireValue(value));
    Q_EMIT sortOrderChanged();
    settingChanged();
}

void AlbumArtistsPageViewModel::setFilterFavorites(bool value)
{
    if (!userContext() || value == filterFavorites())
        return;
    S::writeBool(userContext(), S::artistFilterFavoritesKey, value);
    Q_EMIT filterFavoritesChanged();
    Q_EMIT emptyTextChanged();
    settingChanged();
}

void AlbumArtistsPageViewModel::setEagerLoad(bool value)
{
    if (!userContext() || value == eagerLoad())
        return;
    S::writeBool(userContext(), S::artistEagerLoadKey, value);
    Q_EMIT eagerLoadChanged();
    settingChanged();
}

void AlbumArtistsPageViewModel::setSortByName(const QString &name)
{
    if (const auto value = fromRawValue<ArtistSortBy>(name))
        setSelectedSortBy(*value);
}

void AlbumArtistsPageViewModel::setSortOrderName(const QString &name)
{
    if (const auto value = sortOrderFromWireValue(name))
        setSelectedSortOrder(*value);
}

QVariantList AlbumArtistsPageViewModel::sortByChoices() const
{
    return S::choices<ArtistSortBy>();
}

QVariantList AlbumArtistsPageViewModel::sortOrderChoices() const
{
    return S::sortOrderChoices();
}

void AlbumArtistsPageViewModel::sessionChanged()
{
    Q_EMIT sortByChanged();
    Q_EMIT sortOrderChanged();
    Q_EMIT filterFavoritesChanged();
    Q_EMIT eagerLoadChanged();
    Q_EMIT showsIndexChanged();
}

AlbumArtistsPageViewModel::Loader::Fetch AlbumArtistsPageViewModel::fetchFor(const UserContext &userCtx) const
{
    const bool random = selectedSortBy() == ArtistSortBy::Random;
    const SortOrder order = selectedSortOrder();
    const bool favorites = filterFavorites();
    return keepingFailures<ArtistMetadata>(
        [client = userCtx.client(), libraryId = userCtx.libraryId(), random, order, favorites](qint64 start,
                                                                                             qint64 limit) {
            return fetchArtists(client, libraryId, random, order, favorites, start, limit);
        });
}

QCoro::Task<void> AlbumArtistsPageViewModel::runLoad(UserContext &userCtx)
{
    QPointer<AlbumArtistsPageViewModel> self(this);
    const bool eager = eagerLoad();
    co_await m_loader.load(eager, fetchFor(userCtx));
    if (self)
        rebuildIndexBuckets();
}

QCoro::Task<void> AlbumArtistsPageViewModel::runLoadMore(UserContext &userCtx)
{
    co_await m_loader.loadMore(fetchFor(userCtx));
}

void AlbumArtistsPageViewModel::showPage(int first, int count)
{
    const UserContext *ctx = userContext();
    showRows(m_loader.items(), first, count, [ctx](const ArtistMetadata &a) {
        const QUrl url = ctx ? a.artworkURL(ctx->client(), artworkSize).value_or(QUrl()) : QUrl();
        return LibraryRowListModel::Row{a.raw.Id, a.raw.Name.value_or(unknownLabel()), url};
    });
}

void AlbumArtistsPageViewModel::rebuildIndexBuckets()
{
    if (!eagerLoad() || selectedSortBy() != ArtistSortBy::Name) {
        m_indexBuckets.clear();
    } else {
        QList<QPair<QString, QString>> entries;
        entries.reserve(m_loader.items().size());
        for (const ArtistMetadata &artist : m_loader.items())
            entries.append({artist.raw.Id, artist.raw.SortName.value_or(artist.raw.Name.value_or(QString()))});
        m_indexBuckets = AlphabetIndex::firstIdByLetter(entries);
    }
    Q_EMIT indexBucketsChanged();
    Q_EMIT showsIndexChanged();
}

QVariantMap AlbumArtistsPageViewModel::indexBucketsMap() const
{
    QVariantMap out;
    for (auto it = m_indexBuckets.cbegin(); it != m_indexBuckets.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QStringList AlbumArtistsPageViewModel::indexLetters() const
{
    return AlphabetIndex::letters(selectedSortOrder() == SortOrder::Ascending);
}

bool AlbumArtistsPageViewModel::showsIndex() const
{
    return eagerLoad() && selectedSortBy() == ArtistSortBy::Name && state() == State::success && !m_indexBuckets.isEmpty();
}

int AlbumArtistsPageViewModel::rowForLetter(const QString &letter) const
{
    const QString id = m_indexBuckets.value(letter);
    return id.isEmpty() ? -1 : m_rows.rowOf(id);
}

QString AlbumArtistsPageViewModel::selectedArtistName() const
{
    return m_selected ? m_selected->raw.Name.value_or(unknownLabel()) : QString();
}

QVariant AlbumArtistsPageViewModel::selectedArtistRoute() const
{
    return m_selected ? QVariant::fromValue(Route(*m_selected)) : QVariant();
}

void AlbumArtistsPageViewModel::select(int row)
{
    if (row < 0 || row >= m_loader.items().size())
        return;
    const ArtistMetadata &artist = m_loader.items().at(row);
    PagedListLoaderBase::printLine(QStringLiteral("[CLICKED] ") + artist.raw.Name.value_or(unknownLabel()));
    m_selected = artist;
    Q_EMIT selectedArtistChanged();
    Q_EMIT showsNoResultsChanged();
}

void AlbumArtistsPageViewModel::trigger(int row, const QString &action)
{
    UserContext *ctx = userContext();
    if (!ctx || row < 0 || row >= m_loader.items().size())
        return;
    const ArtistMetadata artist = m_loader.items().at(row);
    LibraryListActions::runRowAction(
        *ctx, action, [ctx, artist](LibraryActions::Queueing how) { LibraryListActions::playArtist(*ctx, artist, how); },
        artist.raw.Id, artist.raw.Name.value_or(unknownLabel()));
}

QString AlbumArtistsPageViewModel::emptyTitle() const
{
    return filterFavorites() ? tr("No Favorite Artists") : tr("No Artists");
}

QString AlbumArtistsPageViewModel::emptySymbol() const
{
    return filterFavorites() ? QStringLiteral("heart") : QStringLiteral("music.mic");
}

QString AlbumArtistsPageViewModel::emptyDescription() const
{
    return filterFavorites() ? tr("Artists you mark as favorite appear here")
                             : tr("Artists appear here once your library has music");
}

} // namespace lirra
