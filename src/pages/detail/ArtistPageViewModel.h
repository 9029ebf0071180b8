#pragma once

// The artist page's state and work: the header (name, the backdrop or else the primary image),
// the artist's most played tracks (30), own albums and albums it appears on (100 each), and
// Play, Shuffle and Instant Mix of the header.
//
//   load()   the three lists at once, waited for in the order top tracks, own albums, appears
//            on. All three are shown together or none: the first failure in that order is
//            printed and shown (errorText) and no list is set. A loaded page never fetches
//            again; the page calls load() each time it comes on screen until one succeeds.
//            Loads may overlap: each that succeeds sets the lists, the last one decides.
//
// The page is given its artist in one of two ways: `route` (the router's Route holding an
// ArtistMetadata), or `artistId` alone for a page that embeds it beside its own list (the
// artist's item is then fetched with the lists, for its name and images). Changing the artist
// starts over; answers for the previous artist are dropped. Coroutines check the view model
// after every wait: the page may close while requests run.

#include "components/TileListModel.h"
#include "components/TrackListModel.h"
#include "model/ArtistMetadata.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class ArtistPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // A Route holding the ArtistMetadata (the router's destination).
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY artistChanged)
    // The artist by id only (an embedding page); its item comes with the first load.
    Q_PROPERTY(QString artistId READ artistId WRITE setArtistId NOTIFY artistChanged)
    Q_PROPERTY(bool isEmbedded READ isEmbedded WRITE setIsEmbedded NOTIFY isEmbeddedChanged)
    Q_PROPERTY(QString name READ name NOTIFY artistChanged)
    // The first backdrop, else the primary image, at 800 pixels; empty without either.
    Q_PROPERTY(QUrl headerImageUrl READ headerImageUrl NOTIFY artistChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // Why the last load failed; empty when it did not.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(lirra::TrackListModel *topTracks READ topTracks CONSTANT)
    Q_PROPERTY(lirra::TileListModel *ownAlbums READ ownAlbums CONSTANT)
    Q_PROPERTY(lirra::TileListModel *appearsOnAlbums READ appearsOnAlbums CONSTANT)

public:
    static constexpr int topTrackLimit = 30;
    static constexpr int headerImageSize = 800;

    explicit ArtistPageViewModel(QObject *parent = nullptr);
    ~ArtistPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    QVariant route() const;
    void setRoute(const QVariant &route);
    void setArtist(ArtistMetadata artist);
    const ArtistMetadata &artist() const { return m_artist; }
    QString artistId() const { return m_artist.raw.Id; }
    void setArtistId(const QString &id);
    bool isEmbedded() const { return m_isEmbedded; }
    void setIsEmbedded(bool embedded);

    QString name() const;
    QUrl headerImageUrl() const;
    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_running > 0; }
    QString errorText() const { return m_errorText; }

    TrackListModel *topTracks() { return &m_topTracks; }
    TileListModel *ownAlbums() { return &m_ownAlbums; }
    TileListModel *appearsOnAlbums() { return &m_appearsOn; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void playTopTracks();
    Q_INVOKABLE void shuffleTopTracks();
    Q_INVOKABLE void startInstantMix();
    // A tile of either album row was clicked: its album page opens on the router on screen.
    Q_INVOKABLE void openAlbum(const QString &albumId);

    // load() that can be awaited (tests); never throws.
    QCoro::Task<void> loadAndWait();

Q_SIGNALS:
    void userContextChanged();
    void artistChanged();
    void isEmbeddedChanged();
    void stateChanged();

private:
    QCoro::Task<void> runLoad();
    void resetLists();

    QPointer<UserContext> m_userCtx;
    ArtistMetadata m_artist;
    bool m_needsItem = false; // given by id: the item is fetched with the lists
    bool m_isEmbedded = false;
    bool m_loaded = false;
    int m_running = 0;
    quint64 m_generation = 0; // bumped when the artist or the session changes
    QString m_errorText;
    TrackListModel m_topTracks;
    TileListModel m_ownAlbums;
    TileListModel m_appearsOn;
};

} // namespace lirra
