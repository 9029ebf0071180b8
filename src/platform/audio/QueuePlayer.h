#pragma once

// The queue player the playback engine drives: a current item and the items queued behind it,
// played back to back without a gap. Every signal arrives on the main thread.

#include "PlayerItem.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

namespace lirra::platform::audio {

struct AudioOutputDevice {
    QString id;          // stable while the device exists
    QString displayName; // as the sound system names it
    bool isDefault = false;
    bool operator==(const AudioOutputDevice &) const = default;
};

class QueuePlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~QueuePlayer() override = default;

    // Items, the current one first.
    virtual QList<PlayerItemPtr> items() const = 0;
    PlayerItemPtr currentItem() const;

    // Inserts `item` after `after` (null: at the end). An item already in the player is ignored.
    virtual void insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after = {}) = 0;
    // Ends the current item without its end notification and starts the next one.
    virtual void advanceToNextItem() = 0;
    virtual void removeItem(const PlayerItemPtr &item) = 0;
    virtual void removeAllItems() = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    // 1.0 while playing, 0.0 otherwise; buffering does not change it.
    virtual double rate() const = 0;

    // Seconds within the current item; NaN when unknown or there is no current item.
    virtual double currentTime() const = 0;
    virtual double duration() const = 0;

    // Completes with true when the player reached the position, false when the seek was refused
    // (no current item, not seekable) or interrupted by a newer seek or a change of item.
    // Always completes, within a bounded time.
    QCoro::Task<bool> seek(double seconds);

    // Linear, 0..1.
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;

    // Output devices; an empty id is the system default.
    virtual QList<AudioOutputDevice> outputDevices() const = 0;
    virtual QString outputDeviceId() const = 0;
    virtual bool setOutputDevice(const QString &id) = 0;
    // False when no real output exists (audio would go nowhere).
    virtual bool hasAudioOutput() const = 0;

Q_SIGNALS:
    void itemsChanged();
    void currentItemChanged();
    // Also sent at a gapless hand-over, when the next item starts.
    void itemDidPlayToEnd(const lirra::platform::audio::PlayerItemPtr &item);
    void itemFailed(const lirra::platform::audio::PlayerItemPtr &item, const QString &message);
    void rateChanged(double rate);
    void timeChanged(double seconds);
    void durationChanged(double seconds);
    void seekCompleted(quint64 seekId, bool finished);
    void outputDevicesChanged();
    void outputDeviceChanged(const QString &id);
    void audioOutputAvailabilityChanged(bool available);
    // A message for the user about the output ("the chosen device went away", "no output").
    void outputNotice(const QString &message);

protected:
    // Starts a seek and returns its id; seekCompleted(id, ...) follows, possibly before this returns.
    virtual quint64 startSeek(double seconds) = 0;
};

} // namespace lirra::platform::audio
