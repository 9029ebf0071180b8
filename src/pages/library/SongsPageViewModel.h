#pragma once

// All songs of the current music library for the songs page, paged from the server 100 at a
// time in the stored sort key and order, optionally only the favourites. The three choices are
// stored settings ("songSortBy", "songSortOrder", "songFilterFavorites"), read each time a page
// is fetched, so the list comes back the same after a restart.
//
//   loadIfIdle()    the page came on screen: the first page, once per page.
//   load()          a refresh: the list from its start; the rows on screen stay until the first
//                   page arrives.
//   rowShown(row)   a row came into view; on the last row the next page is asked for (refused
//                   while a page is being fetched and after the last page).
//   a new sort key, order or filter   stored at once and the list reloads. Asked for while a
//                   page is being fetched, the reload waits for that fetch and drops its answer,
//                   so the choice is never lost and the list never mixes two orders.
//
// Only failures are printed; a failed load keeps the rows, and with none to keep the page says
// what went wrong. Each page that lands is inserted into `tracks` as rows, so the view
// keeps its place; a song the server sends on two pages (the random order) is listed twice.

#include "SongPageArrival.h"

#include "components/TrackListModel.h"
#include "model/SortKeys.h"
#include "session/PagedListLoader.h"

#include "api/HTTPClient.h"
#include "api/ItemRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class LocalStorage;
class UserContext;

// One page of songs for the paged loader (the songs and playlist pages): a mark per song the
// server sent, the songs in `arrival` (one fetch runs at a time, so the page that lands is the
// one there), or the failure's message there.
QCoro::Task<PagedListLoader<quint8>::Page> fetchSongPage(std::function<QCoro::Task<BaseItemDtoQueryResult>()> request,
                                                         std::shared_ptr<SongPageArrival> arrival);

class SongsPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(lirra::PagedListLoaderBase::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ totalOrMinusOne NOTIFY totalChanged)
    // "1234 songs", or "-" before the first answer.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY totalChanged)
    // Raw values: "DateAdded", ...; "Ascending" or "Descending".
    Q_PROPERTY(QString selectedSortBy READ selectedSortByName WRITE setSelectedSortByName NOTIFY settingsChanged)
    Q_PROPERTY(QString selectedSortOrder READ selectedSortOrderName WRITE setSelectedSortOrderName NOTIFY settingsChanged)
    Q_PROPERTY(bool filterFavorites READ filterFavorites WRITE setFilterFavorites NOTIFY settingsChanged)
    Q_PROPERTY(bool showEmptyState READ showEmptyState NOTIFY stateChanged)
    // Nothing to show because the last load failed: the failure's message, with Try Again on the
    // page.
    Q_PROPERTY(bool showErrorState READ showErrorState NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY settingsChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY settingsChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY settingsChanged)
    // [{value, title}] in the pickers' order.
    Q_PROPERTY(QVariantList sortByOptions READ sortByOptions CONSTANT)
    Q_PROPERTY(QVariantList sortOrderOptions READ sortOrderOptions CONSTANT)
    Q_PROPERTY(lirra::TrackListModel *tracks READ tracks CONSTANT)

public:
    using State = PagedListLoaderBase::State;
    static constexpr int limit = 100;
    static inline const QString sortByKey = QStringLiteral("songSortBy");
    static inline const QString sortOrderKey = QStringLiteral("songSortOrder");
    static inline const QString filterFavoritesKey = QStringLiteral("songFilterFavorites");

    explicit SongsPageViewModel(QObject *parent = nullptr);
    ~SongsPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    State state() const { return m_loader.state(); }
    std::optional<qint64> total() const { return m_loader.total(); }
    qint64 totalOrMinusOne() const { return m_loader.totalOrMinusOne(); }
    qint64 offset() const { return m_loader.offset(); }
    bool fetchedAllData() const { return m_loader.fetchedAllData(); }
    QString subtitle() const;

    TrackSortBy selectedSortBy() const;
    SortOrder selectedSortOrder() const;
    bool filterFavorites() const;
    void setSelectedSortBy(TrackSortBy value);
    void setSelectedSortOrder(SortOrder value);
    void setFilterFavorites(bool value);
    QString selectedSortByName() const { return rawValue(selectedSortBy()); }
    void setSelectedSortByName(const QString &name);
    QString selectedSortOrderName() const { return wireValue(selectedSortOrder()); }
    void setSelectedSortOrderName(const QString &name);

    bool showEmptyState() const { return state() == State::success && m_tracks.count() == 0; }
    bool showErrorState() const { return state() == State::error && m_tracks.count() == 0; }
    QString errorText() const;
    QString emptyTitle() const;
    QString emptySymbol() const;
    QString emptyDescription() const;
    QVariantList sortByOptions() const;
    QVariantList sortOrderOptions() const;
    TrackListModel *tracks() { return &m_tracks; }

    // The query of one page from `startIndex` with the stored choices (the client puts the user
    // id in front).
    QueryItems query(qint64 startIndex) const;

    Q_INVOKABLE void loadIfIdle();
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void rowShown(int row);

    // Awaitable forms, for tests; they never throw.
    QCoro::Task<void> loadAndWait();
    QCoro::Task<void> loadMoreAndWait();

Q_SIGNALS:
    void userContextChanged();
    void stateChanged();
    void totalChanged();
    void settingsChanged();
    // The user chose another sort or filter: the list starts again, shown from its top.
    void reordered();

private:
    // The loader keeps one mark per song (its paging counts them); the songs of the page that
    // arrived last go straight to the rows, so they are held once.
    using Loader = PagedListLoader<quint8>;
    Loader::Fetch fetch();
    void onLanded(int first, int count);
    // A failed page while rows are listed: the page shows them and no error of its own, so the
    // user hears of it through the session's notices (the next scroll to the end asks again).
    void loaderStateChanged();
    LocalStorage *storage() const;

    QPointer<UserContext> m_userCtx;
    Loader m_loader;
    std::shared_ptr<SongPageArrival> m_arrival = std::make_shared<SongPageArrival>();
    TrackListModel m_tracks;
};

} // namespace lirra
