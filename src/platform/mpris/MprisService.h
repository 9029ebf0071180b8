#pragma once

#include "MprisTrack.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace lirra {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

// The player's MPRIS2 service on the session bus: the desktop's now-playing display reads the
// current track and state from it, and media keys, shell widgets and playerctl send their
// commands through it. The engine's syncer sets what is shown; the commands arrive as signals
// on the main thread, and the engine decides what they do.
class MprisService : public QObject
{
    Q_OBJECT

public:
    enum class PlaybackStatus { Playing, Paused, Stopped };
    Q_ENUM(PlaybackStatus)

    static QString baseServiceName();   // "org.mpris.MediaPlayer2.lirra"
    static QString objectPath();        // "/org/mpris/MediaPlayer2"

    // Works on the session bus, or on the given connection.
    explicit MprisService(QObject *parent = nullptr);
    explicit MprisService(const QDBusConnection &connection, QObject *parent = nullptr);
    ~MprisService() override;

    // Exports the object and takes the bus name, with ".instance<pid>" when another player
    // already owns it. Without a bus, or when no name can be had, the player runs without the
    // display: the reason is logged and false returned. Calling it again after success does
    // nothing.
    bool start();
    bool isRegistered() const { return !m_serviceName.isEmpty(); }
    QString serviceName() const { return m_serviceName; }

    // The current track: replaced as a whole, or cleared (no track identity, empty display).
    void setTrack(const MprisTrack &track);
    void clearTrack();
    std::optional<MprisTrack> track() const { return m_track; }
    // Adds artwork to the current track, only when that is still the track with trackId (a
    // late download for an earlier track changes nothing). Only local file URLs are published.
    bool setArtUrl(const QString &trackId, const QUrl &fileUrl);

    void setPlaybackStatus(PlaybackStatus status);
    PlaybackStatus playbackStatus() const { return m_status; }

    // The output volume shown (0..1); a client's request to change it arrives as
    // volumeChangeRequested.
    void setVolume(double volume);
    double volume() const { return m_volume; }

    // Position in seconds, read whenever a client asks for it. Without a source the position
    // given to the last notifySeeked is reported.
    void setPositionSource(std::function<double()> seconds);
    qint64 positionMicroseconds() const;
    // After a jump in the current track: emits Seeked with the new position.
    void notifySeeked(double seconds);

    // Raise brings the window up; without a handler CanRaise is false.
    void setRaiseHandler(std::function<void()> handler);
    bool canRaise() const { return static_cast<bool>(m_raise); }

Q_SIGNALS:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void nextRequested();
    void previousRequested();
    // SetPosition for the current track, already checked against the track id and length.
    void setPositionRequested(double seconds);
    void volumeChangeRequested(double volume);

private:
    friend class MprisRootAdaptor;
    friend class MprisPlayerAdaptor;

    QVariantMap metadata() const;
    QString statusText() const;
    void raiseFromBus();
    void setPositionFromBus(const QDBusObjectPath &trackId, qlonglong positionUs);
    void propertiesChanged(const QString &interface, const QVariantMap &changed);

    QDBusConnection m_connection;
    MprisRootAdaptor *m_root = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
    QString m_serviceName;
    bool m_objectRegistered = false;

    std::optional<MprisTrack> m_track;
    PlaybackStatus m_status = PlaybackStatus::Stopped;
    double m_volume = 1.0;
    std::function<double()> m_positionSource;
    double m_lastPosition = 0;
    std::function<void()> m_raise;
};

} // namespace lirra
