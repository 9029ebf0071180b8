#pragma once

// The offline album and playlist pages: their rows from the store's index (in album or playlist
// order), the artwork from the store's files, Play and Shuffle over the tracks that can play
// now. The page is built from its Route (`route`, as the router hands it) and follows every
// change of the store's index. Nothing here asks the server.

#include "OfflineTrackListModel.h"

#include "session/Routes.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;
class JellyfinDownloadManager;

class OfflineDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The album and playlist pages make their own.")
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    // "1997 • 12 songs • 48 minutes"
    Q_PROPERTY(QString detailText READ detailText NOTIFY contentChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY contentChanged)
    Q_PROPERTY(lirra::OfflineTrackListModel *tracks READ tracks CONSTANT)
    // Nothing of it is downloaded any more.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY contentChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY contentChanged)

public:
    explicit OfflineDetailViewModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QVariant route() const { return m_route; }
    void setRoute(const QVariant &route);

    virtual QString title() const = 0;
    virtual QString subtitle() const = 0;
    QString detailText() const;
    QUrl artworkUrl() const { return m_artworkUrl; }
    OfflineTrackListModel *tracks() const { return m_tracks; }
    bool isEmpty() const { return m_tracks->rowCount() == 0; }
    bool canPlay() const { return m_tracks->playableCount() > 0; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void userContextChanged();
    void routeChanged();
    void contentChanged();

protected:
    // Takes the values of the page's route; false when it is not this page's kind.
    virtual bool takeRoute(const Route &route) = 0;
    virtual QList<TrackMetadata> loadTracks(const JellyfinDownloadManager &store) = 0;
    virtual std::optional<QUrl> loadArtwork(const JellyfinDownloadManager &store) = 0;
    virtual std::optional<qint64> year() const { return std::nullopt; }

    UserContext *userContext() const { return m_userCtx; }

private:
    QPointer<UserContext> m_userCtx;
    QVariant m_route;
    bool m_hasRoute = false;
    QUrl m_artworkUrl;
    OfflineTrackListModel *m_tracks;
    QMetaObject::Connection m_indexConnection;
};

class OfflineAlbumDetailViewModel : public lirra::OfflineDetailViewModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    using OfflineDetailViewModel::OfflineDetailViewModel;
    QString title() const override;    // the album's name or "Unknown"
    QString subtitle() const override; // its album artist or "Unknown"

protected:
    bool takeRoute(const Route &route) override;
    QList<TrackMetadata> loadTracks(const JellyfinDownloadManager &store) override;
    std::optional<QUrl> loadArtwork(const JellyfinDownloadManager &store) override;
    std::optional<qint64> year() const override;

private:
    AlbumMetadata m_album;
    QString m_albumId;
};

class OfflinePlaylistDetailViewModel : public lirra::OfflineDetailViewModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    using OfflineDetailViewModel::OfflineDetailViewModel;
    QString title() const override; // the stored name or "Unknown"
    QString subtitle() const override { return tr("Playlist"); }

protected:
    bool takeRoute(const Route &route) override;
    QList<TrackMetadata> loadTracks(const JellyfinDownloadManager &store) override;
    std::optional<QUrl> loadArtwork(const JellyfinDownloadManager &store) override;

private:
    DownloadedPlaylist m_playlist;
};

} // namespace lirra
