#pragma once

// The home page's five sections, in page order: New Albums (20), Recently Played (30),
// Frequently Played (30), Favorite Albums (20) and Recent Playlists (20), and its two buttons,
// Shuffle all and Shuffle favorites.
//
// load() runs the five requests one after another, each awaited before the next; a failure
// keeps no result for its section and goes on. When the fifth has answered, all five sections
// are replaced at once (a failed one empty, with its error), then `isEmpty`: true when New
// Albums and Recent Playlists both answered and both are empty, so a library that could not be
// read never looks empty, and one with played songs but no albums and no playlists does. Two loads may overlap; the one that ends last decides what shows.
//
// Tiles and carousel rows act through their own models; a click on an album or playlist tile
// opens it on the current router. Coroutines check the view model after every wait.

#include "api/HTTPClient.h"
#include "components/TileListModel.h"
#include "components/TrackListModel.h"
#include "model/AlbumMetadata.h"
#include "model/PlaylistMetadata.h"
#include "model/TrackMetadata.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class HomePageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(lirra::TileListModel *newAlbums READ newAlbums CONSTANT)
    Q_PROPERTY(lirra::TrackListModel *recentPlayedTracks READ recentPlayedTracks CONSTANT)
    Q_PROPERTY(lirra::TrackListModel *frequentlyPlayedTracks READ frequentlyPlayedTracks CONSTANT)
    Q_PROPERTY(lirra::TileListModel *favoriteAlbums READ favoriteAlbums CONSTANT)
    Q_PROPERTY(lirra::TileListModel *recentPlaylists READ recentPlaylists CONSTANT)
    // One text per section in page order: why its last request failed, empty when it answered.
    Q_PROPERTY(QStringList sectionErrors READ sectionErrors NOTIFY sectionsChanged)
    // The server no longer accepts the session's token: the page offers to sign in again.
    Q_PROPERTY(bool signInRejected READ signInRejected NOTIFY sectionsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY sectionsChanged)
    // A load is under way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    enum Section { NewAlbums, RecentlyPlayed, FrequentlyPlayed, FavoriteAlbums, RecentPlaylists };
    Q_ENUM(Section)
    static constexpr int sectionCount = 5;
    static constexpr int albumLimit = 20;
    static constexpr int songLimit = 30;
    static constexpr int playlistLimit = 20;
    static constexpr int shuffleAllLimit = 100;

    explicit HomePageViewModel(QObject *parent = nullptr);
    ~HomePageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    TileListModel *newAlbums() { return &m_newAlbumTiles; }
    TrackListModel *recentPlayedTracks() { return &m_recentTracks; }
    TrackListModel *frequentlyPlayedTracks() { return &m_frequentTracks; }
    TileListModel *favoriteAlbums() { return &m_favoriteAlbumTiles; }
    TileListModel *recentPlaylists() { return &m_playlistTiles; }
    QStringList sectionErrors() const { return m_errors; }
    bool signInRejected() const { return m_signInRejected; }
    bool isEmpty() const { return m_isEmpty; }
    bool isLoading() const { return m_running > 0; }

    const QList<AlbumMetadata> &newAlbumValues() const { return m_newAlbums; }
    const QList<AlbumMetadata> &favoriteAlbumValues() const { return m_favoriteAlbums; }
    const QList<PlaylistMetadata> &playlistValues() const { return m_playlists; }

    // The page came on screen.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadAndWait();
    Q_INVOKABLE void shuffleAll();
    Q_INVOKABLE void shuffleFavorites();
    // A click on a tile of an album section or of Recent Playlists.
    Q_INVOKABLE void open(lirra::HomePageViewModel::Section section, int row);

    // The query items of a section's getItems request (not Recent Playlists) and of Shuffle all.
    static QueryItems albumQuery(const QString &libraryId, bool favorites);
    static QueryItems songQuery(const QString &libraryId, const QString &sortBy, const QString &sortOrder, int limit);

Q_SIGNALS:
    void userContextChanged();
    void sectionsChanged();
    void isLoadingChanged();

private:
    QCoro::Task<void> run();

    QPointer<UserContext> m_userCtx;
    QList<AlbumMetadata> m_newAlbums;
    QList<AlbumMetadata> m_favoriteAlbums;
    QList<PlaylistMetadata> m_playlists;
    TileListModel m_newAlbumTiles;
    TrackListModel m_recentTracks;
    TrackListModel m_frequentTracks;
    TileListModel m_favoriteAlbumTiles;
    TileListModel m_playlistTiles;
    QStringList m_errors{QString(), QString(), QString(), QString(), QString()};
    bool m_signInRejected = false;
    bool m_isEmpty = false;
    int m_running = 0;
};

} // namespace lirra
