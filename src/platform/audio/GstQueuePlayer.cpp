#include "GstQueuePlayer.h"

#include "AudioDeviceMonitor.h"
#include "HeapTrim.h"
#include "ItemProbe.h"
#include "MediaErrors.h"
#include "PlaybinPipeline.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <gst/gst.h>

#include <cmath>
#include <limits>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcPlayer, "lirra.audio.player")

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isMissingLocal(const PlayerItem &item)
{
    return item.url().isLocalFile() && !QFileInfo::exists(item.playableUrl().toLocalFile());
}

QString missingMessage(const PlayerItem &item)
{
    return item.url().path().endsWith(QLatin1String(kStreamPackageSuffix)) ? MediaErrors::incompletePackage()
                                                                          : MediaErrors::missingFile();
}

// Audio that stopped well before the known length means an incomplete track.
bool endedEarly(double duration, double reached)
{
    return std::isfinite(duration) && duration > 0 && duration - reached > qMax(1.0, 0.05 * duration);
}

} // namespace

GstQueuePlayer::GstQueuePlayer(QObject *parent) : GstQueuePlayer(GstQueuePlayerOptions{}, parent) {}

GstQueuePlayer::GstQueuePlayer(GstQueuePlayerOptions options, QObject *parent)
    : QueuePlayer(parent), m_options(std::move(options)), m_routing(m_options.networkTimeoutMs)
{
    const MediaRouting *routing = &m_routing;
    m_pipeline = std::make_unique<PlaybinPipeline>([routing](GstElement *source) { routing->configureSource(source); },
                                                   [](const QByteArray &uri) { return MediaRouting::timingOf(uri); });
    connect(m_pipeline.get(), &PlaybinPipeline::prerolled, this, &GstQueuePlayer::onPrerolled);
    connect(m_pipeline.get(), &PlaybinPipeline::handedOver, this, &GstQueuePlayer::onHandover);
    connect(m_pipeline.get(), &PlaybinPipeline::endOfStream, this, &GstQueuePlayer::onEndOfStream);
    connect(m_pipeline.get(), &PlaybinPipeline::failed, this, &GstQueuePlayer::onPipelineError);
    connect(m_pipeline.get(), &PlaybinPipeline::durationChanged, this, [this] { Q_EMIT durationChanged(duration()); });

    if (m_options.monitorDevices && !m_options.sinkFactory) {
        m_devices = new AudioDeviceMonitor(this);
        connect(m_devices, &AudioDeviceMonitor::devicesChanged, this, &GstQueuePlayer::onDevicesChanged);
        connect(m_devices, &AudioDeviceMonitor::deviceRemoved, this, &GstQueuePlayer::onDeviceRemoved);
    }
    setSink(makeSink());
    m_lastHasOutput = hasAudioOutput();

    m_tick.setInterval(qMax(20, m_options.timeUpdateIntervalMs));
    connect(&m_tick, &QTimer::timeout, this, &GstQueuePlayer::tick);
    m_seekGuard.setSingleShot(true);
    connect(&m_seekGuard, &QTimer::timeout, this, [this] {
        qCInfo(lcPlayer) << "a seek did not complete in time";
        completeSeek(false);
    });
    setVolume(1.0f);
}

GstQueuePlayer::~GstQueuePlayer()
{
    m_pipeline.reset(); // its streaming threads end before the routing they read goes
}

QList<PlayerItemPtr> GstQueuePlayer::items() const
{
    QList<PlayerItemPtr> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.append(e.item);
    return out;
}

qsizetype GstQueuePlayer::indexOf(quint64 generation) const
{
    for (qsizetype i = 0; generation && i < m_entries.size(); ++i) {
        if (m_entries.at(i).generation == generation)
            return i;
    }
    return -1;
}

qsizetype GstQueuePlayer::indexOf(const PlayerItemPtr &item) const
{
    for (qsizetype i = 0; item && i < m_entries.size(); ++i) {
        if (m_entries.at(i).item == item)
            return i;
    }
    return -1;
}

std::optional<GstQueuePlayer::Entry> GstQueuePlayer::entryOf(quint64 generation) const
{
    const qsizetype i = indexOf(generation);
    return i < 0 ? std::nullopt : std::optional<Entry>(m_entries.at(i));
}

PlayerItem *GstQueuePlayer::loadedItem() const
{
    const qsizetype i = indexOf(m_loaded);
    return i < 0 ? nullptr : m_entries.at(i).item.data();
}

// --- the queue ---

void GstQueuePlayer::insertItem(const PlayerItemPtr &item, const PlayerItemPtr &after)
{
    if (!item || indexOf(item) >= 0)
        return;
    qsizetype index = m_entries.size();
    if (after) {
        const qsizetype at = indexOf(after);
        if (at >= 0)
            index = at + 1;
    }
    m_entries.insert(index, Entry{item, m_nextGeneration++});
    Q_EMIT itemsChanged();
    if (index == 0) {
        loadCurrent();
        Q_EMIT currentItemChanged();
        Q_EMIT durationChanged(duration());
    } else {
        updateSlot();
        if (index == 1)
            probe(m_entries.at(1));
    }
}

void GstQueuePlayer::advanceToNextItem()
{
    if (m_entries.isEmpty())
        return;
    const Entry old = m_entries.takeFirst();
    release(old.generation);
    loadCurrent();
    if (m_entries.size() > 1)
        probe(m_entries.at(1));
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::removeItem(const PlayerItemPtr &item)
{
    const qsizetype index = indexOf(item);
    if (index < 0)
        return;
    if (index == 0) {
        advanceToNextItem();
        return;
    }
    const Entry old = m_entries.takeAt(index);
    release(old.generation);
    updateSlot();
    if (index == 1 && m_entries.size() > 1)
        probe(m_entries.at(1));
    Q_EMIT itemsChanged();
}

void GstQueuePlayer::removeAllItems()
{
    completeSeek(false);
    stopPipeline();
    const QList<Entry> old = std::exchange(m_entries, {});
    for (const Entry &e : old)
        release(e.generation);
    updateSlot();
    updateRate();
    if (!old.isEmpty()) {
        Q_EMIT itemsChanged();
        Q_EMIT currentItemChanged();
        Q_EMIT durationChanged(kNaN);
    }
}

void GstQueuePlayer::release(quint64 generation)
{
    // What the item's stream freed on its own threads is given back once things are quiet.
    HeapTrim::soon();
    m_routing.release(generation);
    m_probed.remove(generation);
    if (m_loaded == generation)
        m_loaded = 0;
}

// --- the pipeline ---

void GstQueuePlayer::stopPipeline()
{
    m_pipeline->stop();
    m_loaded = 0;
    m_tick.stop();
}

void GstQueuePlayer::loadCurrent(bool keepSeek)
{
    if (!keepSeek)
        completeSeek(false);
    stopPipeline();
    updateSlot();
    if (m_entries.isEmpty() || m_entries.first().item->status() == PlayerItem::Status::Failed) {
        updateRate();
        return;
    }
    const Entry entry = m_entries.first();
    if (isMissingLocal(*entry.item)) {
        failMissingLater(entry);
        return;
    }
    const QByteArray uri = m_routing.uriFor(entry.generation, *entry.item);
    qCDebug(lcPlayer).noquote() << "loading" << entry.item->redactedUrl();
    m_pipeline->open(uri);
    m_loaded = entry.generation;
    m_heldSinceOpen.start();
    m_pipeline->setVolume(double(m_volume));
    applyState();
    m_tick.start();
    updateRate();
}

void GstQueuePlayer::failMissingLater(const Entry &entry)
{
    const QString message = missingMessage(*entry.item);
    QTimer::singleShot(0, this, [this, generation = entry.generation, message] {
        if (const auto e = entryOf(generation))
            failItem(e->item, message);
    });
}

void GstQueuePlayer::applyState()
{
    if (!m_loaded)
        return;
    if (m_wantPlaying)
        m_heldSinceOpen.invalidate();
    m_pipeline->setPlaying(m_wantPlaying);
}

void GstQueuePlayer::updateSlot()
{
    // The addresses are made first: making one may register a relay stream, which is no work
    // to do under the hand-over lock.
    QList<PlaybinPipeline::Next> candidates;
    for (qsizetype i = 1; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        const bool playable = e.item->status() != PlayerItem::Status::Failed && !isMissingLocal(*e.item);
        candidates.append({e.generation, playable ? m_routing.uriFor(e.generation, *e.item) : QByteArray()});
    }
    // One decision under one lock: the item after the one already handed to playbin, when a
    // hand-over is still on its way here.
    m_pipeline->offerNext([&candidates](quint64 inFlight) -> std::optional<PlaybinPipeline::Next> {
        qsizetype index = 0;
        for (qsizetype i = 0; inFlight && i < candidates.size(); ++i) {
            if (candidates.at(i).generation == inFlight)
                index = i + 1;
        }
        if (index < candidates.size() && !candidates.at(index).uri.isEmpty())
            return candidates.at(index);
        return std::nullopt;
    });
}

void GstQueuePlayer::updateRate()
{
    const PlayerItemPtr current = currentItem();
    const double rate = (m_wantPlaying && current && current->status() != PlayerItem::Status::Failed) ? 1.0 : 0.0;
    if (rate != m_rate) {
        m_rate = rate;
        Q_EMIT rateChanged(rate);
    }
}

void GstQueuePlayer::play()
{
    m_wantPlaying = true;
    // pulsesink starts a stream that was opened paused only after as long a silence as it was
    // held (its clock ran on meanwhile), with the position standing still: after a longer hold
    // (a restored track shown paused) the item is opened anew, playing, where it stood.
    constexpr qint64 longHoldMs = 1000;
    if (m_loaded && m_heldSinceOpen.isValid() && m_heldSinceOpen.elapsed() > longHoldMs && m_pipeline->isPrerolled()
        && !m_seek && !m_options.sinkFactory) {
        const double at = currentTime();
        qCDebug(lcPlayer) << "reopening an item held paused since it was opened, at" << at;
        m_resumeAt = std::isfinite(at) && at > 0 ? at : -1;
        loadCurrent(true);
    } else if (m_loaded)
        applyState();
    else if (!m_entries.isEmpty() && m_entries.first().item->status() != PlayerItem::Status::Failed)
        loadCurrent();
    updateRate();
    if (!hasAudioOutput())
        Q_EMIT outputNotice(noOutputMessage());
}

void GstQueuePlayer::pause()
{
    m_wantPlaying = false;
    applyState();
    updateRate();
}

double GstQueuePlayer::currentTime() const
{
    PlayerItem *loaded = loadedItem();
    if (!loaded)
        return m_entries.isEmpty() ? kNaN : m_entries.first().item->currentTime();
    if (m_seek)
        return m_seek->seconds;
    return m_pipeline->position().value_or(loaded->m_currentTime);
}

double GstQueuePlayer::duration() const
{
    if (m_entries.isEmpty())
        return kNaN;
    const Entry &current = m_entries.first();
    if (current.generation == m_loaded) {
        if (const auto d = m_pipeline->duration())
            return *d;
    }
    return current.item->duration();
}

void GstQueuePlayer::setVolume(float volume)
{
    m_volume = std::isfinite(volume) ? qBound(0.0f, volume, 1.0f) : 1.0f;
    m_pipeline->setVolume(double(m_volume));
}

quint64 GstQueuePlayer::startSeek(double seconds)
{
    const quint64 id = ++m_lastSeekId;
    completeSeek(false); // a newer seek interrupts an older one
    const PlayerItemPtr current = currentItem();
    if (!current || !m_loaded || current->status() == PlayerItem::Status::Failed || !std::isfinite(seconds)) {
        Q_EMIT seekCompleted(id, false);
        return id;
    }
    double target = qMax(0.0, seconds);
    const double d = duration();
    if (std::isfinite(d))
        target = qMin(target, d);
    m_seek = PendingSeek{id, target, false};
    m_seekGuard.start(qMax(5000, m_options.networkTimeoutMs + 2000));
    if (m_pipeline->isPrerolled()) {
        m_seek->issued = true;
        if (!m_pipeline->seek(target))
            completeSeek(false);
    }
    // Not prerolled yet: the seek runs as soon as the item is ready.
    return id;
}

void GstQueuePlayer::completeSeek(bool finished)
{
    if (!m_seek)
        return;
    const PendingSeek seek = *m_seek;
    m_seek.reset();
    m_seekGuard.stop();
    if (PlayerItem *loaded = loadedItem(); finished && loaded) {
        loaded->m_currentTime = seek.seconds;
        Q_EMIT timeChanged(seek.seconds);
    }
    Q_EMIT seekCompleted(seek.id, finished);
}

void GstQueuePlayer::tick()
{
    PlayerItem *loaded = loadedItem();
    if (!loaded || !m_pipeline->isPrerolled())
        return;
    if (const auto position = m_pipeline->position()) {
        const bool pending = m_pipeline->handoverPending();
        // During a hand-over the position may already be the next track's: never step back then.
        if (!pending || *position >= loaded->m_currentTime)
            loaded->m_currentTime = *position;
        if (!m_seek)
            Q_EMIT timeChanged(loaded->m_currentTime);
        if (pending)
            return;
    }
    if (const auto d = m_pipeline->duration())
        loaded->m_duration = *d;
}

// --- the probe ---

void GstQueuePlayer::probe(const Entry &entry)
{
    if (m_probed.contains(entry.generation) || entry.item->status() != PlayerItem::Status::Unknown)
        return;
    m_probed.insert(entry.generation);
    if (isMissingLocal(*entry.item)) {
        const QString message = missingMessage(*entry.item);
        QTimer::singleShot(0, this, [this, generation = entry.generation, message] {
            ProbeResult result;
            result.message = message;
            onProbeResult(generation, result);
        });
        return;
    }
    ProbeRequest request;
    request.uri = m_routing.uriFor(entry.generation, *entry.item);
    // The server's file is not opened ahead of time: each opening fetches it whole, so the
    // track would come down twice. A fault of it shows when it takes over.
    if (m_routing.isDirect(entry.generation))
        return;
    request.local = entry.item->url().isLocalFile();
    request.timeoutMs = m_options.networkTimeoutMs;
    ItemProbe::start(std::move(request), this,
                     [this, generation = entry.generation](const ProbeResult &r) { onProbeResult(generation, r); });
}

void GstQueuePlayer::onProbeResult(quint64 generation, const ProbeResult &result)
{
    const auto entry = entryOf(generation);
    if (!entry || entry->item->status() == PlayerItem::Status::Failed)
        return;
    PlayerItem *item = entry->item.data();
    if (std::isfinite(result.duration) && !std::isfinite(item->m_duration))
        item->m_duration = result.duration;
    if (result.ok) {
        // A redirect the probe followed: the hand-over opens the final address directly.
        if (!result.uri.isEmpty() && m_loaded != generation && result.uri != m_routing.uriFor(generation, *item)) {
            m_routing.settle(generation, result.uri);
            updateSlot();
        }
        item->markReady();
        return;
    }
    // Playing it already (it was handed over meanwhile): the pipeline reports for itself.
    if (m_loaded == generation)
        return;
    failItem(entry->item, result.message, result.mayBeTheServer);
}

// --- what the pipeline reports ---

void GstQueuePlayer::failItem(const PlayerItemPtr &item, const QString &message, bool mayBeTheServer)
{
    if (item->status() == PlayerItem::Status::Failed)
        return;
    qCWarning(lcPlayer).noquote() << "item failed:" << item->redactedUrl() << "-" << message;
    const qsizetype index = indexOf(item);
    const bool loaded = index >= 0 && m_entries.at(index).generation == m_loaded;
    if (loaded || index == 0) {
        if (loaded) {
            if (const auto pos = m_pipeline->position(); pos && *pos > 0)
                item->m_currentTime = *pos;
        }
        completeSeek(false);
        stopPipeline();
        m_wantPlaying = false;
    }
    item->markFailed(message, mayBeTheServer);
    updateSlot();
    updateRate();
    Q_EMIT itemFailed(item, message);
}

void GstQueuePlayer::onPipelineError(const PipelineError &error)
{
    std::optional<Entry> target;
    if (error.armedGeneration)
        target = entryOf(error.armedGeneration);
    if (!target)
        target = entryOf(m_loaded);
    qCInfo(lcPlayer).noquote() << "pipeline error:" << error.fault.logText();
    if (target && recoverOutput(error))
        return;
    if (!target) {
        stopPipeline();
        updateRate();
        return;
    }
    QString text = m_routing.relayFault(target->generation);
    bool mayBeTheServer = false;
    if (text.isEmpty()) {
        text = MediaErrors::describe(error.fault, target->item->url().isLocalFile());
        mayBeTheServer = MediaErrors::mayBeTheServer(error.fault, target->item->url().isLocalFile());
    }
    // A direct stream the server redirected: followed within its origin, refused elsewhere.
    if (error.fault.isRedirect() && error.fault.redirectTarget.isValid()) {
        const RedirectStep step = m_routing.redirect(target->generation, error.fault.redirectTarget);
        if (step.follow) {
            followRedirect(*target);
            return;
        }
        qCInfo(lcPlayer) << "a redirect of a track was not followed";
        text = step.refusal;
        mayBeTheServer = false;
    }
    if (target->generation != m_loaded) {
        // The queued item broke while taking over: it fails. Its address is handed over as soon
        // as the current one is read whole, which may be long before its audio ends: then the
        // current one goes on from where it is, else it has ended.
        const std::optional<Entry> current = entryOf(m_loaded);
        const double reached = m_pipeline->reached();
        const std::optional<double> position = m_pipeline->position();
        double length = current ? current->item->duration() : kNaN;
        if (const auto d = m_pipeline->duration(); d && !std::isfinite(length))
            length = *d;
        stopPipeline();
        target->item->markFailed(text, mayBeTheServer);
        updateSlot();
        Q_EMIT itemFailed(target->item, text);
        if (!current || indexOf(current->generation) < 0)
            return;
        const double at = position ? *position : current->item->m_currentTime;
        if (endedEarly(length, at)) {
            qCInfo(lcPlayer) << "the next track broke early; the current one goes on";
            m_resumeAt = at > 0 ? at : -1;
            loadCurrent();
            return;
        }
        onItemEnded(*current, reached);
        return;
    }
    failItem(target->item, text, mayBeTheServer);
}

void GstQueuePlayer::followRedirect(const Entry &entry)
{
    qCInfo(lcPlayer) << "following a redirect on the same server";
    if (entry.generation == m_loaded) {
        // Again from the new address, where the old one stood.
        const auto position = m_pipeline->position();
        const double at = position && *position > 0 ? *position : entry.item->m_currentTime;
        if (m_seek)
            m_seek->issued = false;
        else
            m_resumeAt = at > 0 ? at : -1;
        loadCurrent(true);
        return;
    }
    // The queued item was being handed over: the current one has ended, the queued one starts
    // afresh from its new address.
    if (const auto current = entryOf(m_loaded)) {
        const double reached = m_pipeline->reached();
        stopPipeline();
        onItemEnded(*current, reached);
    } else {
        loadCurrent();
    }
}

void GstQueuePlayer::onEndOfStream()
{
    if (!m_entries.isEmpty() && m_entries.first().generation == m_loaded) {
        qCDebug(lcPlayer) << "end of stream";
        onItemEnded(m_entries.first(), m_pipeline->reached());
    }
}

void GstQueuePlayer::onItemEnded(const Entry &entry, double reached)
{
    const PlayerItemPtr item = entry.item;
    // A track whose audio stopped well before its known length is incomplete: that is a failure.
    const double d = item->duration();
    // A part the relay would not fetch (from another server) leaves the track incomplete too.
    const QString relayFault = m_routing.relayFault(entry.generation);
    if (endedEarly(d, reached) || !relayFault.isEmpty()) {
        // Cut short: a connection that broke as much as a damaged file.
        failItem(item, relayFault.isEmpty() ? MediaErrors::endedEarly() : relayFault, relayFault.isEmpty());
        return;
    }
    const qsizetype index = indexOf(entry.generation);
    if (index < 0)
        return;
    if (std::isfinite(d))
        item->m_currentTime = d;
    else if (reached > 0)
        item->m_currentTime = reached;
    m_entries.removeAt(index);
    release(entry.generation);
    Q_EMIT itemDidPlayToEnd(item);
    Q_EMIT item->didPlayToEnd();
    if (!m_entries.isEmpty() && m_entries.first().item->status() != PlayerItem::Status::Failed) {
        loadCurrent();
        if (m_entries.size() > 1)
            probe(m_entries.at(1));
    } else {
        stopPipeline();
        if (m_entries.isEmpty())
            m_wantPlaying = false;
    }
    updateRate();
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::onHandover(quint64 generation)
{
    qCDebug(lcPlayer) << "hand-over";
    // The queued item's audio has started: the one before it played to its end.
    if (const auto ended = entryOf(m_loaded)) {
        PlayerItem *item = ended->item.data();
        const std::optional<double> previous = m_pipeline->reachedBeforeLastStart();
        const double d = item->duration();
        const QString relayFault = m_routing.relayFault(ended->generation);
        if ((previous && endedEarly(d, *previous)) || !relayFault.isEmpty()) {
            qCInfo(lcPlayer) << "a track ended early at the hand-over";
            // Still hand over: the next track is already playing.
            item->markFailed(relayFault.isEmpty() ? MediaErrors::endedEarly() : relayFault, relayFault.isEmpty());
            Q_EMIT itemFailed(ended->item, item->errorMessage());
        }
        if (std::isfinite(d))
            item->m_currentTime = d;
        else if (previous && *previous > 0)
            item->m_currentTime = *previous;
        m_entries.removeAt(indexOf(ended->generation));
        release(ended->generation);
        if (item->status() != PlayerItem::Status::Failed) {
            Q_EMIT itemDidPlayToEnd(ended->item);
            Q_EMIT item->didPlayToEnd();
        }
    }
    if (!m_entries.isEmpty() && m_entries.first().generation == generation) {
        PlayerItem *to = m_entries.first().item.data();
        m_loaded = generation;
        to->m_currentTime = 0;
        to->markReady();
        updateSlot();
        if (m_entries.size() > 1)
            probe(m_entries.at(1));
    } else {
        // The queue changed after the address was handed over: play what is first now.
        loadCurrent();
    }
    updateRate();
    Q_EMIT itemsChanged();
    Q_EMIT currentItemChanged();
    Q_EMIT durationChanged(duration());
}

void GstQueuePlayer::onPrerolled(bool first)
{
    if (!first) {
        if (m_seek && m_seek->issued)
            completeSeek(true);
        return;
    }
    if (!m_entries.isEmpty() && m_entries.first().generation == m_loaded) {
        PlayerItem *current = m_entries.first().item.data();
        if (const auto d = m_pipeline->duration())
            current->m_duration = *d;
        current->markReady();
    }
    if (usesFakeFallback() != m_fakeFallback) {
        m_fakeFallback = !m_fakeFallback;
        m_lastHasOutput = hasAudioOutput();
        Q_EMIT audioOutputAvailabilityChanged(m_lastHasOutput);
        if (m_fakeFallback)
            Q_EMIT outputNotice(noOutputMessage());
    }
    Q_EMIT durationChanged(duration());
    if (m_resumeAt > 0) {
        const double at = std::exchange(m_resumeAt, -1);
        m_pipeline->seek(at);
        return;
    }
    if (m_seek && !m_seek->issued) {
        m_seek->issued = true;
        if (!m_pipeline->seek(m_seek->seconds))
            completeSeek(false);
    }
}

} // namespace lirra::platform::audio
