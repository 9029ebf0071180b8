#pragma once

// The songs of one server playlist, or of the user's favourite songs, for the playlist page:
// paged from the server 100 entries at a time, every entry a row of its own in the server's
// order (a song the playlist lists twice is two rows).
//
//   load()          the page came on screen, a refresh, a saved edit: the list from its start.
//                   The rows on screen stay until the first page arrives. A load asked for while
//                   a page is being fetched takes over (the older answer is dropped), so a list
//                   never mixes two orders.
//   rowShown(row)   a row came into view; on the last row the next page is asked for (refused
//                   while a page is being fetched and after the last page).
//   playAll / shuffleAll / playNext / playLater   the songs loaded so far; nothing while none is.
//   instantMix()    the server's mix of the playlist; nothing while the engine has no client.
//   didEdit(name)   the editor saved: the title becomes the name and the list reloads.
//
// A failed load keeps the rows; with none to keep the page says what went wrong.
//
// Each page that lands is inserted into `tracks` as rows, so the view keeps its place.

#include "SongPageArrival.h"

#include "components/TrackListModel.h"
#include "session/PagedListLoader.h"
#include "session/Router.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class PlaylistPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // The Route the page shows: a PlaylistMetadata or the FavoritesRoute.
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(bool isFavorites READ isFavorites NOTIFY routeChanged)
    Q_PROPERTY(QString playlistId READ playlistId NOTIFY routeChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY routeChanged)
    // The saved name after an edit; else the playlist's name, "Unknown", or "Favorites".
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // "12 songs" (the server's count of entries), or "-" before the first answer.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY totalChanged)
    Q_PROPERTY(lirra::PagedListLoaderBase::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ totalOrMinusOne NOTIFY totalChanged)
    Q_PROPERTY(bool fetchedAllData READ fetchedAllData NOTIFY stateChanged)
    Q_PROPERTY(bool showEmptyState READ showEmptyState NOTIFY stateChanged)
    // The footer under the rows: once the last page is in and there is a song.
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY stateChanged)
    // Nothing to show because the last load failed: the title and the failure's message, with
    // Try Again on the page.
    Q_PROPERTY(bool showErrorState READ showErrorState NOTIFY stateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY routeChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY routeChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY routeChanged)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY routeChanged)
    Q_PROPERTY(lirra::TrackListModel *tracks READ tracks CONSTANT)
    // The toolbar's menu (server playlists only): Play Next, Play Later, Instant Mix, Edit Playlist.
    Q_PROPERTY(QVariantList moreMenuEntries READ moreMenuEntries NOTIFY routeChanged)

public:
    using State = PagedListLoaderBase::State;
    static constexpr int pageSize = 100;
    static inline const QString editAction = QStringLiteral("editPlaylist");

    explicit PlaylistPageViewModel(QObject *parent = nullptr);
    ~PlaylistPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QVariant route() const;
    void setRoute(const QVariant &route);
    void setPlaylist(PlaylistMetadata playlist);
    void setFavorites();
    // Replaces the page loader the route gives (the router's loaders).
    void setPageLoader(PlaylistPageLoader loader) { m_customLoader = std::move(loader); }

    bool isFavorites() const { return !m_playlist; }
    QString playlistId() const { return m_playlist ? m_playlist->raw.Id : QString(); }
    QUrl artworkUrl() const;
    QString title() const;
    QString subtitle() const;
    State state() const { return m_loader.state(); }
    std::optional<qint64> total() const { return m_loader.total(); }
    qint64 totalOrMinusOne() const { return m_loader.totalOrMinusOne(); }
    qint64 offset() const { return m_loader.offset(); }
    bool fetchedAllData() const { return m_loader.fetchedAllData(); }
    bool showEmptyState() const { return state() == State::success && m_tracks.count() == 0; }
    bool showErrorState() const { return state() == State::error && m_tracks.count() == 0; }
    QString errorTitle() const;
    QString errorText() const;
    bool showsFooter() const { return fetchedAllData() && m_tracks.count() > 0; }
    QString emptyTitle() const;
    QString emptySymbol() const;
    QString emptyDescription() const;
    TrackListModel *tracks() { return &m_tracks; }
    QVariantList moreMenuEntries() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void rowShown(int row);
    Q_INVOKABLE void playAll();
    Q_INVOKABLE void shuffleAll();
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void playLater();
    Q_INVOKABLE void instantMix();
    // A toolbar menu entry other than Edit Playlist (which the page opens itself).
    Q_INVOKABLE void trigger(const QString &action);
    Q_INVOKABLE void didEdit(const QString &name);

    // Awaitable forms, for tests; they never throw.
    QCoro::Task<void> loadAndWait();
    QCoro::Task<void> loadMoreAndWait();

Q_SIGNALS:
    void userContextChanged();
    void routeChanged();
    void titleChanged();
    void stateChanged();
    void totalChanged();

private:
    // The loader keeps one mark per server entry (its paging counts them); the songs of the page
    // that arrived last go straight to the rows, so they are held once.
    using Loader = PagedListLoader<quint8>;
    Loader::Fetch fetch() const;
    void onLanded(int first, int count);
    // A failed page while rows are listed: the page shows them and no error of its own, so the
    // user hears of it through the session's notices (the next scroll to the end asks again).
    void loaderStateChanged();

    QPointer<UserContext> m_userCtx;
    std::optional<PlaylistMetadata> m_playlist; // none: the favourites
    std::optional<QString> m_currentTitle;
    PlaylistPageLoader m_customLoader;
    Loader m_loader;
    std::shared_ptr<SongPageArrival> m_arrival = std::make_shared<SongPageArrival>();
    TrackListModel m_tracks;
    QHash<QString, int> m_listed; // rows so far under each entry id (or song id)
};

} // namespace lirra
