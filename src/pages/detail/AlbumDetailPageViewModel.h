#pragma once

// The album page's state and work: the header (artwork, title, the album artist as a link when
// the album names one, the first genre as a link with "+" for more, the year), the album's
// tracks in disc sections, the track to bring into view, and the album's actions.
//
//   load()       the album's tracks (all of them, the server's order); the page calls it each
//                time it comes on screen until one load succeeds. A failure is printed and
//                shown (errorText); loads may overlap, the last to succeed decides.
//   focusRow()   the row of the track the page was opened for, once the tracks are in; -1
//                without one or when the album has no such track. The page scrolls to it and
//                sets highlightedTrackId for a moment.
//   Play, Shuffle, Play Next, Play Later   the tracks in the server's order (nothing before they
//                arrived or for an album without tracks); Shuffle plays a shuffled copy.
//   toggleFavorite()   the heart flips at once and goes back when the server refuses; only an
//                accepted mark downloads the album when "offline.autodownload.favorited.album"
//                is on. Unfavorite never removes downloads.
//   downloadAlbum()    a fresh track list from the store's client, at the stored quality.
//   openArtist() / goToArtist()   the first album artist's page; openGenre() the first genre's
//                (the server's genre of exactly that name, else one differing only in letter
//                case, else its first hit).
//
// Failures are printed on standard output and posted on the session's notices. Coroutines check
// the view model (or hold the session) after every wait: the page may close while they run.

#include "AlbumTrackListModel.h"

#include "model/AlbumMetadata.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class AlbumDetailPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // A Route holding an AlbumMetadata, or an AlbumTrackRoute (which also sets the focused track).
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY albumChanged)
    Q_PROPERTY(QString focusedTrackId READ focusedTrackId WRITE setFocusedTrackId NOTIFY focusedTrackIdChanged)
    Q_PROPERTY(QString albumId READ albumId NOTIFY albumChanged)
    Q_PROPERTY(QString title READ title NOTIFY albumChanged)
    Q_PROPERTY(QString artistText READ artistText NOTIFY albumChanged)
    Q_PROPERTY(bool hasArtistLink READ hasArtistLink NOTIFY albumChanged)
    // The first genre, with "+" after it when there are more; empty without genres.
    Q_PROPERTY(QString genreText READ genreText NOTIFY albumChanged)
    // The year as plain digits; empty without one.
    Q_PROPERTY(QString yearText READ yearText NOTIFY albumChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY albumChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY isFavoriteChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(lirra::AlbumTrackListModel *tracks READ tracks CONSTANT)
    Q_PROPERTY(QString highlightedTrackId READ highlightedTrackId WRITE setHighlightedTrackId NOTIFY highlightedTrackIdChanged)

public:
    static constexpr int artworkSize = 400;

    explicit AlbumDetailPageViewModel(QObject *parent = nullptr);
    ~AlbumDetailPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    QVariant route() const;
    void setRoute(const QVariant &route);
    void setAlbum(AlbumMetadata album);
    const AlbumMetadata &album() const { return m_album; }
    QString focusedTrackId() const { return m_focusedTrackId; }
    void setFocusedTrackId(const QString &id);

    QString albumId() const { return m_album.raw.Id; }
    QString title() const;
    QString artistText() const;
    bool hasArtistLink() const;
    QString genreText() const;
    QString yearText() const;
    QUrl artworkUrl() const;
    bool isFavorite() const;
    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_running > 0; }
    QString errorText() const { return m_errorText; }
    AlbumTrackListModel *tracks() { return &m_tracks; }
    QString highlightedTrackId() const { return m_highlightedTrackId; }
    void setHighlightedTrackId(const QString &id);

    Q_INVOKABLE void load();
    Q_INVOKABLE int focusRow() const;

    Q_INVOKABLE void playAll();
    Q_INVOKABLE void shuffleAll();
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void playLater();
    Q_INVOKABLE void instantMix();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void downloadAlbum();
    Q_INVOKABLE void openArtist();
    Q_INVOKABLE void goToArtist() { openArtist(); }
    Q_INVOKABLE void openGenre();

    // The toolbar menu: Go to Artist (with the album artist under it) and a divider when the
    // album names an album artist; Play Next, Play Later, Instant Mix, divider, Favorite or
    // Unfavorite, Download.
    Q_INVOKABLE QVariantList menuEntries() const;
    Q_INVOKABLE void trigger(const QString &action);

    // Awaitable forms, for tests; they never throw.
    QCoro::Task<void> loadAndWait();
    QCoro::Task<void> openArtistAndWait();
    QCoro::Task<void> openGenreAndWait();

Q_SIGNALS:
    void userContextChanged();
    void albumChanged();
    void focusedTrackIdChanged();
    void isFavoriteChanged();
    void stateChanged();
    void highlightedTrackIdChanged();

private:
    QCoro::Task<void> runLoad();
    bool isFavoriteSeed() const;
    void reset();

    QPointer<UserContext> m_userCtx;
    AlbumMetadata m_album;
    QString m_focusedTrackId;
    QString m_highlightedTrackId;
    bool m_loaded = false;
    int m_running = 0;
    quint64 m_generation = 0;
    QString m_errorText;
    AlbumTrackListModel m_tracks;
    QMetaObject::Connection m_favoriteConnection;
};

} // namespace lirra
