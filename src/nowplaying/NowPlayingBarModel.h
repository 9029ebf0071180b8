#pragma once

// What the now-playing bar and the mini player show and do: the current track (title, artist
// and album links, artwork, favourite heart), the transport, the mode buttons, the width gates
// of the bar, and the bar's actions (seek by ten seconds, album and artist pages, instant mix,
// add to playlist, the full-screen player and the mini player). It holds no playback state:
// everything is read from the engine when it announces a change.
//
// The heart is the session's per-item favourite flag (FavoritesState): shown at once,
// reconciled with the server one call at a time with the latest wish, put back with a notice
// when the server refuses; only a mark the server accepted may start the automatic download.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("playback/PlaybackEngine.h")

namespace lirra {

class PlaybackEngine;
class UserContext;
struct TrackMetadata;

class NowPlayingBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The session (client, router, settings); its engine is used unless `engine` is set. The mini
    // player sets only `engine`.
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY sourceChanged)
    Q_PROPERTY(lirra::PlaybackEngine *engine READ engineObject WRITE setEngineObject NOTIFY sourceChanged)
    // Artwork size in pixels (the bar asks for 120, the mini player for 160).
    Q_PROPERTY(int artworkSize READ artworkSize WRITE setArtworkSize NOTIFY trackChanged)

    // The bar's measured width and the controls it admits.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(bool showsPanelButtons READ showsPanelButtons NOTIFY widthChanged)
    Q_PROPERTY(bool showsModeButtons READ showsModeButtons NOTIFY widthChanged)
    Q_PROPERTY(bool showsVolumeSlider READ showsVolumeSlider NOTIFY widthChanged)

    Q_PROPERTY(bool hasQueue READ hasQueue NOTIFY trackChanged)
    Q_PROPERTY(bool hasCurrentTrack READ hasCurrentTrack NOTIFY trackChanged)
    Q_PROPERTY(QString currentTrackId READ currentTrackId NOTIFY trackChanged)
    Q_PROPERTY(QString currentEntryId READ currentEntryId NOTIFY trackChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    // [{id, name}] of the track's artists in order.
    Q_PROPERTY(QVariantList artists READ artists NOTIFY trackChanged)
    Q_PROPERTY(QString artistName READ artistName NOTIFY trackChanged)
    Q_PROPERTY(QString albumName READ albumName NOTIFY trackChanged)
    Q_PROPERTY(bool hasAlbum READ hasAlbum NOTIFY trackChanged)
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl NOTIFY trackChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)
    // The menus change with the track and the width.
    Q_PROPERTY(QVariantList moreMenuEntries READ moreMenu NOTIFY menusChanged)
    Q_PROPERTY(QVariantList contextMenuEntries READ contextMenu NOTIFY menusChanged)

    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY playingChanged)
    Q_PROPERTY(QString shuffleMode READ shuffleMode NOTIFY modesChanged)
    Q_PROPERTY(QString loopMode READ loopMode NOTIFY modesChanged)
    Q_PROPERTY(bool showAddToPlaylistPage READ showAddToPlaylistPage WRITE setShowAddToPlaylistPage NOTIFY showAddToPlaylistPageChanged)

public:
    static constexpr qreal PanelButtonsWidth = 600;
    static constexpr qreal ModeButtonsWidth = 760;
    static constexpr qreal VolumeSliderWidth = 880;
    static constexpr double SeekStepSeconds = 10;

    explicit NowPlayingBarModel(QObject *parent = nullptr);
    ~NowPlayingBarModel() override;

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);
    PlaybackEngine *engineObject() const;
    void setEngineObject(PlaybackEngine *engine);
    void setEngine(PlaybackEngine *engine);
    PlaybackEngine *engine() const { return m_engine; }
    int artworkSize() const { return m_artworkSize; }
    void setArtworkSize(int size);

    qreal width() const { return m_width; }
    void setWidth(qreal width);
    bool showsPanelButtons() const { return m_width >= PanelButtonsWidth; }
    bool showsModeButtons() const { return m_width >= ModeButtonsWidth; }
    bool showsVolumeSlider() const { return m_width >= VolumeSliderWidth; }

    bool hasQueue() const;
    bool hasCurrentTrack() const { return currentTrack() != nullptr; }
    QString currentTrackId() const;
    QString currentEntryId() const;
    QString title() const;
    QVariantList artists() const;
    QString artistName() const;
    QString albumName() const;
    bool hasAlbum() const;
    QUrl artworkUrl() const;
    bool isFavorite() const { return m_isFavorite; }
    bool isPlaying() const;
    QString playPauseSymbol() const;
    QString shuffleMode() const;
    QString loopMode() const;
    bool showAddToPlaylistPage() const { return m_showAddToPlaylistPage; }
    void setShowAddToPlaylistPage(bool show);

    // The track of the queue entry at the current index; nothing without a queue or when the
    // index is outside it.
    const TrackMetadata *currentTrack() const;

    // ---- actions ----
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void previousTrack();
    Q_INVOKABLE void nextTrack();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void cycleLoopMode();
    Q_INVOKABLE void seekBackward();
    Q_INVOKABLE void seekForward();
    Q_INVOKABLE void showNowPlaying();
    // "lyrics" or "queue".
    Q_INVOKABLE void showPanel(const QString &panel);
    Q_INVOKABLE void flipFavorite();
    Q_INVOKABLE void openAlbum();
    // An artist of the track by id (the credit line's links); empty: the first one.
    Q_INVOKABLE void openArtist(const QString &artistId = QString());
    Q_INVOKABLE void startInstantMix();
    Q_INVOKABLE void presentAddToPlaylist();
    Q_INVOKABLE void showMiniPlayer();
    Q_INVOKABLE void openMainWindow();

    // The "more" menu and the track group's context menu, as menu entries (MenuEntry);
    // runMenuAction runs the chosen one.
    Q_INVOKABLE QVariantList moreMenu() const;
    Q_INVOKABLE QVariantList contextMenu() const;
    Q_INVOKABLE void runMenuAction(const QString &action);

    // The keyboard shortcuts' table (PlayerShortcuts) names actions; these run them.
    Q_INVOKABLE bool isActionEnabled(const QString &action) const;
    Q_INVOKABLE void trigger(const QString &action);

Q_SIGNALS:
    void sourceChanged();
    void widthChanged();
    void menusChanged();
    void trackChanged();
    void favoriteChanged();
    void playingChanged();
    void modesChanged();
    void showAddToPlaylistPageChanged();
    void miniPlayerRequested();
    void mainWindowRequested();
    // An album or artist page was asked for and the item arrived (or did not); `opened` says
    // whether a router on screen took it.
    void navigationSettled(bool opened);

private:
    void onQueueChanged();
    void refreshFavorite();
    void seekBy(double seconds);
    void goToItem(const QString &itemId, bool album);

    QPointer<UserContext> m_userContext;
    QPointer<PlaybackEngine> m_engine;
    int m_artworkSize = 120;
    qreal m_width = 0;
    bool m_isFavorite = false;
    bool m_showAddToPlaylistPage = false;
    QString m_shownTrackId;
    QString m_shownEntryId;
    QMetaObject::Connection m_favoriteConnection;
};

} // namespace lirra
