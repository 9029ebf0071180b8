#include "SongsPageViewModel.h"

#include "api/LirraError.h"
#include "api/LocalStorage.h"
#include "components/ActionNotices.h"
#include "components/FreedMemory.h"
#include "components/LibraryActions.h"
#include "model/Format.h"
#include "session/Router.h"
#include "session/StoredSettings.h"
#include "session/UserContext.h"

namespace lirra {

namespace {

QStringList sortKeys(TrackSortBy sortBy)
{
    switch (sortBy) {
    case TrackSortBy::DateAdded: return {QStringLiteral("DateCreated"), QStringLiteral("SortName")};
    case TrackSortBy::DatePlayed: return {QStringLiteral("DatePlayed"), QStringLiteral("SortName")};
    case TrackSortBy::PlayCount: return {QStringLiteral("PlayCount"), QStringLiteral("SortName")};
    case TrackSortBy::Name: return {QStringLiteral("Name")};
    case TrackSortBy::Random: return {QStringLiteral("Random"), QStringLiteral("SortName")};
    }
    return {};
}

QCoro::Task<BaseItemDtoQueryResult> getSongs(QPointer<UserContext> userCtx, QueryItems query)
{
    if (!userCtx)
        throw SessionEndedError();
    const JellyfinClient client = userCtx->client();
    co_return co_await client.getItems(std::move(query));
}

} // namespace

QCoro::Task<PagedListLoader<quint8>::Page> fetchSongPage(std::function<QCoro::Task<BaseItemDtoQueryResult>()> request,
                                                         std::shared_ptr<SongPageArrival> arrival)
{
    arrival->tracks.clear();
    arrival->failure.clear();
    BaseItemDtoQueryResult result;
    try {
        result = co_await request();
    } catch (const Error &e) {
        arrival->failure = e.message();
        throw;
    } catch (const std::exception &e) {
        arrival->failure = QString::fromUtf8(e.what());
        throw;
    }
    PagedListLoader<quint8>::Page page;
    page.items.fill(0, result.Items.size());
    page.total = result.TotalRecordCount;
    arrival->tracks = LibraryActions::tracksOf(result.Items);
    co_return page;
}

SongsPageViewModel::SongsPageViewModel(QObject *parent)
    : QObject(parent), m_loader(QStringLiteral("SongsPageViewModel"), limit, limit)
{
    m_loader.setPrintsProgress(false);
    connect(&m_loader, &PagedListLoaderBase::itemsLanded, this, &SongsPageViewModel::onLanded);
    connect(&m_loader, &PagedListLoaderBase::stateChanged, this, &SongsPageViewModel::loaderStateChanged);
    connect(&m_loader, &PagedListLoaderBase::totalChanged, this, &SongsPageViewModel::totalChanged);
    connect(&m_tracks, &SessionListModel::countChanged, this, &SongsPageViewModel::stateChanged);
}

SongsPageViewModel::~SongsPageViewModel()
{
    // The page's rows go with it.
    releaseFreedMemorySoon();
}

void SongsPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    m_tracks.setUserContext(userCtx);
    Q_EMIT userContextChanged();
    Q_EMIT settingsChanged();
}

UserContext *SongsPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void SongsPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

LocalStorage *SongsPageViewModel::storage() const
{
    return m_userCtx ? &m_userCtx->settings()->localStorage() : nullptr;
}

QString SongsPageViewModel::subtitle() const
{
    const auto count = total();
    return count ? countText(*count, Counted::songs) : QStringLiteral("-");
}

TrackSortBy SongsPageViewModel::selectedSortBy() const
{
    const LocalStorage *s = storage();
    const auto text = s ? s->settingText(sortByKey) : std::nullopt;
    return text ? fromRawValue<TrackSortBy>(*text).value_or(TrackSortBy::DateAdded) : TrackSortBy::DateAdded;
}

SortOrder SongsPageViewModel::selectedSortOrder() const
{
    const LocalStorage *s = storage();
    const auto text = s ? s->settingText(sortOrderKey) : std::nullopt;
    return text ? sortOrderFromWireValue(*text).value_or(SortOrder::Descending) : SortOrder::Descending;
}

bool SongsPageViewModel::filterFavorites() const
{
    const LocalStorage *s = storage();
    return s ? s->settingBool(filterFavoritesKey).value_or(false) : false;
}

void SongsPageViewModel::setSelectedSortBy(TrackSortBy value)
{
    LocalStorage *s = storage();
    if (!s || value == selectedSortBy())
        return;
    s->setSettingText(sortByKey, rawValue(value));
    Q_EMIT settingsChanged();
    Q_EMIT reordered();
    load();
}

void SongsPageViewModel::setSelectedSortOrder(SortOrder value)
{
    LocalStorage *s = storage();
    if (!s || value == selectedSortOrder())
        return;
    s->setSettingText(sortOrderKey, wireValue(value));
    Q_EMIT settingsChanged();
    Q_EMIT reordered();
    load();
}

void SongsPageViewModel::setFilterFavorites(bool value)
{
    LocalStorage *s = storage();
    if (!s || value == filterFavorites())
        return;
    s->setSettingBool(filterFavoritesKey, value);
    Q_EMIT settingsChanged();
    Q_EMIT reordered();
    load();
}

void SongsPageViewModel::setSelectedSortByName(const QString &name)
{
    if (const auto value = fromRawValue<TrackSortBy>(name))
        setSelectedSortBy(*value);
}

void SongsPageViewModel::setSelectedSortOrderName(const QString &name)
{
    if (const auto value = sortOrderFromWireValue(name))
        setSelectedSortOrder(*value);
}

QString SongsPageViewModel::errorText() const
{
    return state() == State::error ? m_arrival->failure : QString();
}

QString SongsPageViewModel::emptyTitle() const
{
    return filterFavorites() ? tr("No Favorite Songs") : tr("No Songs");
}

QString SongsPageViewModel::emptySymbol() const
{
    return filterFavorites() ? QStringLiteral("heart") : QStringLiteral("music.note");
}

QString SongsPageViewModel::emptyDescription() const
{
    return filterFavorites() ? tr("Songs you mark as favorite appear here")
                             : tr("Songs appear here once your library has music");
}

QVariantList SongsPageViewModel::sortByOptions() const
{
    QVariantList out;
    for (TrackSortBy value : allCases<TrackSortBy>())
        out.append(QVariantMap{{QStringLiteral("value"), rawValue(value)}, {QStringLiteral("title"), displayName(value)}});
    return out;
}

QVariantList SongsPageViewModel::sortOrderOptions() const
{
    QVariantList out;
    for (SortOrder value : allSortOrders())
        out.append(QVariantMap{{QStringLiteral("value"), wireValue(value)}, {QStringLiteral("title"), displayName(value)}});
    return out;
}

QueryItems SongsPageViewModel::query(qint64 startIndex) const
{
    QueryItems items{
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
        {QStringLiteral("Fields"), QStringLiteral("ParentId,MediaStreams")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("Limit"), QString::number(limit)},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
        {QStringLiteral("ParentId"), m_userCtx ? m_userCtx->libraryId() : QString()},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("SortBy"), sortKeys(selectedSortBy()).join(QLatin1Char(','))},
        {QStringLiteral("SortOrder"), wireValue(selectedSortOrder())},
        {QStringLiteral("StartIndex"), QString::number(startIndex)},
    };
    if (filterFavorites())
        items.append({QStringLiteral("Filters"), QStringLiteral("IsFavorite")});
    return items;
}

SongsPageViewModel::Loader::Fetch SongsPageViewModel::fetch()
{
    // The choices are read when the fetch starts, so a reload that waited uses the newest ones.
    QPointer<SongsPageViewModel> self(this);
    return [self, arrival = m_arrival](qint64 startIndex, qint64) -> QCoro::Task<Loader::Page> {
        QPointer<UserContext> userCtx = self ? self->m_userCtx : nullptr;
        QueryItems query = self ? self->query(startIndex) : QueryItems{};
        return fetchSongPage([userCtx, query] { return getSongs(userCtx, query); }, arrival);
    };
}

void SongsPageViewModel::loadIfIdle()
{
    if (m_userCtx && state() == State::idle)
        load();
}

void SongsPageViewModel::load()
{
    auto task = loadAndWait();
    Q_UNUSED(task);
}

void SongsPageViewModel::loadMore()
{
    auto task = loadMoreAndWait();
    Q_UNUSED(task);
}

QCoro::Task<void> SongsPageViewModel::loadAndWait()
{
    if (!m_userCtx)
        co_return; // no session yet: nothing to ask
    auto task = m_loader.load(false, fetch());
    co_await std::move(task);
}

QCoro::Task<void> SongsPageViewModel::loadMoreAndWait()
{
    if (!m_userCtx)
        co_return;
    auto task = m_loader.loadMore(fetch());
    co_await std::move(task);
}

void SongsPageViewModel::rowShown(int row)
{
    if (m_tracks.count() > 0 && row == m_tracks.count() - 1)
        loadMore();
}

void SongsPageViewModel::loaderStateChanged()
{
    if (state() == State::error && m_tracks.count() > 0 && m_userCtx)
        ActionNotices::of(m_userCtx)->post(tr("More songs could not be loaded: %1").arg(m_arrival->failure));
    Q_EMIT stateChanged();
}

void SongsPageViewModel::onLanded(int first, int count)
{
    const QList<TrackMetadata> page = std::exchange(m_arrival->tracks, {}).mid(0, count);
    if (first == 0)
        m_tracks.setTracks(page);
    else
        m_tracks.appendTracks(page);
}

} // namespace lirra
