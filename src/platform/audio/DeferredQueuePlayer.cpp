#include "DeferredQueuePlayer.h"

#include <QPointer>

#include <cmath>
#include <limits>

namespace lirra::platform::audio {

namespace {
constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
}

DeferredQueuePlayer::DeferredQueuePlayer(Factory make, QObject *parent) : QueuePlayer(parent), m_make(std::move(make)) {}

DeferredQueuePlayer::~DeferredQueuePlayer()
{
    if (m_real)
        m_real->disconnect(this);
}

void DeferredQueuePlayer::makeReady()
{
    if (m_real || !m_make)
        return;
    const double rateBefore = rate();
    m_real = m_make();
    m_make = nullptr;
    QueuePlayer *real = m_real.get();
    connect(real, &QueuePlayer::itemsChanged, this, &QueuePlayer::itemsChanged);
    connect(real, &QueuePlayer::currentItemChanged, this, &QueuePlayer::currentItemChanged);
    connect(real, &QueuePlayer::itemDidPlayToEnd, this, &QueuePlayer::itemDidPlayToEnd);
    connect(real, &QueuePlayer::itemFailed, this, &QueuePlayer::itemFailed);
    connect(real, &QueuePlayer::rateChanged, this, &QueuePlayer::rateChanged);
    connect(real, &QueuePlayer::timeChanged, this, &QueuePlayer::timeChanged);
    connect(real, &QueuePlayer::durationChanged, this, &QueuePlayer::durationChanged);
    connect(real, &QueuePlayer::outputDevicesChanged, this, &QueuePlayer::outputDevicesChanged);
    connect(real, &QueuePlayer::outputDeviceChanged, this, &QueuePlayer::outputDeviceChanged);
    connect(real, &QueuePlayer::audioOutputAvailabilityChanged, this, &QueuePlayer::audioOutputAvailabilityChanged);
    connect(real, &QueuePlayer::outputNotice, this, &QueuePlayer::outputNotice);

    real->setVolume(m_volume);
    if (!m_deviceId.isEmpty())
        real->setOutputDevice(m_deviceId);
    // Held still while the items go in and the seek is made; then as was asked.
    real->pause();
    for (const PlayerItemPtr &item : std::as_const(m_items))
        real->insertItem(item);
    m_items.clear();
    if (m_seekTo) {
        auto task = real->seek(*std::exchange(m_seekTo, std::nullopt));
        Q_UNUSED(task);
    }
    if (m_playing)
        real->play();

    Q_EMIT outputDevicesChanged();
    if (!real->outputDeviceId().isEmpty())
        Q_EMIT outputDeviceChanged(real->outputDeviceId());
    if (!real->hasAudioOutput())
        Q_EMIT audioOutputAvailabilityChanged(false);
    if (real->rate() != rateBefore)
        Q_EMIT rateChanged(real->rate());
}

QCoro::Task<void> DeferredQueuePlayer::forwardSeek(quint64 id, double seconds)
{
    QPointer<DeferredQueuePlayer> self(this);
    const bool finished = co_await m_real->seek(seconds);
    if (self)
        Q_EMIT seekCompleted(id, finished);
}

QList<PlayerItemPtr> DeferredQueuePlayer::items() const
{
    return m_real ? m_real->items() : m_items;
}

void DeferredQueuePlayer::insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after)
{
    if (m_real)
        return m_real->insertItem(item, after);
    if (!item || m_items.contains(item))
        return;
    qsizetype at = m_items.size();
    if (after && m_items.contains(after))
        at = m_items.indexOf(after) + 1;
    m_items.insert(at, item);
    Q_EMIT itemsChanged();
    if (at == 0)
        Q_EMIT currentItemChanged();
}

void DeferredQueuePlayer::advanceToNextItem()
{
    if (m_real)
        return m_real->advanceToNextItem();
    if (m_items.isEmpty())
        return;
    m_items.removeFirst();
    m_seekTo.reset(); // it was within the item that went
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
}

void DeferredQueuePlayer::removeItem(const PlayerItemPtr &item)
{
    if (m_real)
        return m_real->removeItem(item);
    const qsizetype at = m_items.indexOf(item);
    if (at < 0)
        return;
    if (at == 0)
        return advanceToNextItem();
    m_items.removeAt(at);
    Q_EMIT itemsChanged();
}

void DeferredQueuePlayer::removeAllItems()
{
    if (m_real)
        return m_real->removeAllItems();
    const bool had = !m_items.isEmpty();
    m_items.clear();
    m_seekTo.reset();
    if (had) {
        Q_EMIT itemsChanged();
        Q_EMIT currentItemChanged();
    }
}

void DeferredQueuePlayer::play()
{
    if (m_real)
        return m_real->play();
    m_playing = true;
}

void DeferredQueuePlayer::pause()
{
    if (m_real)
        return m_real->pause();
    m_playing = false;
}

double DeferredQueuePlayer::rate() const
{
    // Nothing sounds yet: a play asked for is only held.
    return m_real ? m_real->rate() : 0.0;
}

double DeferredQueuePlayer::currentTime() const
{
    if (m_real)
        return m_real->currentTime();
    if (m_items.isEmpty())
        return unknown;
    return m_seekTo.value_or(0.0);
}

double DeferredQueuePlayer::duration() const
{
    return m_real ? m_real->duration() : unknown;
}

float DeferredQueuePlayer::volume() const
{
    return m_real ? m_real->volume() : m_volume;
}

void DeferredQueuePlayer::setVolume(float volume)
{
    if (m_real)
        return m_real->setVolume(volume);
    m_volume = volume;
}

QList<AudioOutputDevice> DeferredQueuePlayer::outputDevices() const
{
    // The devices are listed once the sound system's libraries are in; the default stands in.
    return m_real ? m_real->outputDevices() : QList<AudioOutputDevice>{};
}

QString DeferredQueuePlayer::outputDeviceId() const
{
    return m_real ? m_real->outputDeviceId() : m_deviceId;
}

bool DeferredQueuePlayer::setOutputDevice(const QString &id)
{
    if (m_real)
        return m_real->setOutputDevice(id);
    m_deviceId = id;
    return true;
}

bool DeferredQueuePlayer::hasAudioOutput() const
{
    // Not known yet: no notice until the real player can tell.
    return m_real ? m_real->hasAudioOutput() : true;
}

quint64 DeferredQueuePlayer::startSeek(double seconds)
{
    const quint64 id = ++m_nextSeekId;
    if (m_real) {
        auto task = forwardSeek(id, seconds);
        Q_UNUSED(task);
        return id;
    }
    if (m_items.isEmpty() || !std::isfinite(seconds)) {
        Q_EMIT seekCompleted(id, false);
        return id;
    }
    // The position is taken: the current item starts there once the real player exists, and
    // is shown there meanwhile.
    // Reported from the event loop, as a real player does: whoever waits on it (the restore of
    // the saved track) goes on after what the caller still sets up in this turn.
    m_seekTo = std::max(0.0, seconds);
    QMetaObject::invokeMethod(this, [this, id] { Q_EMIT seekCompleted(id, true); }, Qt::QueuedConnection);
    return id;
}

} // namespace lirra::platform::audio
