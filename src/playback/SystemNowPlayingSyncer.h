#pragma once

// Mirrors the engine's current track and playing state into the desktop's now-playing display
// (MPRIS) and turns the display's commands (media keys, shell widgets, playerctl) into the
// engine's transport operations. Artwork is downloaded here and offered as a local file.

#include "PlaybackSeams.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace lirra {

class MprisService;
class PlaybackEngine;

// What the remote commands need of the engine. The engine's own is engineRemoteCommands(); tests
// pass a double to see what the commands ask for.
class RemoteCommandTarget
{
public:
    virtual ~RemoteCommandTarget() = default;
    virtual bool alive() const = 0; // false once the engine is gone
    virtual bool hasQueue() const = 0;
    virtual bool hasCurrentItem() const = 0;
    virtual bool isPlaying() const = 0;
    // Whether the player is meant to play (a seek while paused leaves it false).
    virtual bool isPlaybackIntended() const = 0;
    virtual double position() const = 0; // seconds; NaN without an item
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void next() = 0;
    // One entry back (when there is one before) and load it from the start, playing.
    virtual void previous() = 0;
    virtual void seek(double seconds) = 0;
    // The volume level as the volume controls set it (stored, scaled by the loudness factor in
    // the player); nothing by default.
    virtual void setVolume(double) {}
};

// Holds the engine weakly: after it is gone every command fails.
std::shared_ptr<RemoteCommandTarget> engineRemoteCommands(PlaybackEngine &engine);

class SystemNowPlayingSyncer : public QObject, public NowPlayingDisplay
{
    Q_OBJECT

public:
    enum class CommandStatus { success = 0, commandFailed = 200 };
    Q_ENUM(CommandStatus)

    // The service is not owned and must outlive the syncer; it may be unregistered (no bus), in
    // which case nothing is shown and no command arrives.
    explicit SystemNowPlayingSyncer(MprisService *service, QObject *parent = nullptr);
    ~SystemNowPlayingSyncer() override;

    // A syncer over the service for the engine: commands wired, installed as its display.
    static std::shared_ptr<SystemNowPlayingSyncer> install(PlaybackEngine &engine, MprisService *service);

    // Connects the display's commands to the engine and reads the position from it.
    void setupRemoteCommands(std::shared_ptr<RemoteCommandTarget> target);

    // Where downloaded artwork is kept; default "NowPlayingArtwork" in the cache folder.
    void setArtworkFolder(const QString &folder);
    QString artworkFolder() const { return m_artworkFolder; }
    // The file name of a track's artwork: a digest of the id, never the id itself.
    static QString artworkFileStem(const QString &trackId);

    // ---- NowPlayingDisplay -------------------------------------------------------------------
    void play(const TrackMetadata &track, const std::optional<QUrl> &artworkUrl) override;
    void pause(double seconds) override;
    void resume(double seconds) override;
    void stop() override;

    // The track last announced by play; cleared by stop.
    std::optional<QString> trackId() const { return m_trackId; }

    // ---- remote commands (the display's requests arrive here) -------------------------------
    CommandStatus playCommand();
    CommandStatus pauseCommand();
    CommandStatus togglePlayPauseCommand();
    CommandStatus previousTrackCommand();
    CommandStatus nextTrackCommand();
    CommandStatus changePlaybackPositionCommand(double seconds);
    CommandStatus changeVolumeCommand(double level);

Q_SIGNALS:
    // An artwork download for this track ended: shown, or dropped (failure, not an image, the
    // track changed). For tests and diagnostics.
    void artworkFinished(const QString &trackId, bool shown);

private:
    QCoro::Task<void> fetchArtwork(QString trackId, QUrl url);
    void finishArtwork(const QString &trackId, const std::optional<QString> &file);
    void noteJump(double seconds);
    double expectedPosition() const;
    void setClock(double seconds, bool running);
    static const char *statusName(CommandStatus status);
    CommandStatus logged(const char *command, CommandStatus status);

    QPointer<MprisService> m_service;
    std::shared_ptr<RemoteCommandTarget> m_target;
    QNetworkAccessManager m_network;
    QString m_artworkFolder;
    QString m_lastArtworkFile;
    std::optional<QString> m_trackId;

    // Where the display believes playback is, to tell a jump (Seeked) from a plain resume.
    double m_clockSeconds = 0;
    bool m_clockRunning = false;
    QElapsedTimer m_clock;
};

} // namespace lirra
