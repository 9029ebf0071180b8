// Loading, the gapless look-ahead, stream choice, hand-over, track end and failure fallback.

#include "PlaybackEngine.h"

#include "PlaybackTime.h"

#include "api/CustomHeaders.h"
#include "api/HTTPClient.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>
#include <limits>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace lirra {

using platform::audio::PlayerItem;
using platform::audio::QueuePlayer;

namespace {

PlaybackEngine::PlayerItemPtr makeItem(const QUrl &url)
{
    const auto headers = url.isLocalFile() ? platform::audio::HttpHeaders() : CustomHeaders::headersFor(url);
    return PlaybackEngine::PlayerItemPtr::create(url, headers);
}

// Counts a coroutine as running work while it lives.
struct WorkCount {
    QPointer<PlaybackEngine> engine;
    int *counter;
    WorkCount(PlaybackEngine *e, int *c) : engine(e), counter(c) { ++*counter; }
    ~WorkCount()
    {
        if (engine)
            --*counter;
    }
};

} // namespace

bool PlaybackEngine::stillCurrent(const std::shared_ptr<Playlist> &playlist, const QUuid &entryId,
                                  quint64 generation) const
{
    if (generation != m_loadGeneration || m_playlist != playlist)
        return false;
    const Playlist::Entry *entry = playlist->current();
    return entry && entry->id == entryId;
}

QString PlaybackEngine::trackName(const TrackMetadata &track)
{
    return track.raw.Name.value_or(QCoreApplication::translate("PlaybackEngine", "Unknown"));
}

// ---- stream choice ----------------------------------------------------------------------------

QCoro::Task<PlaybackEngine::MadeItem> PlaybackEngine::makePlayerItem(TrackMetadata track, QString playSessionId,
                                                                     bool forceTranscode)
{
    QPointer<PlaybackEngine> self(this);
    const QString itemId = track.raw.Id;
    auto bitRateNow = [this] {
        const TranscodeBitRate rate = m_networkMonitor->isCellular() ? m_settings.transcodeCellularBitRate()
                                                                     : m_settings.transcodeWifiBitRate();
        return int(bitRate(rate));
    };
    auto logPlay = [&itemId](const char *mode) {
        // The address carries the access token: the id and the mode say enough.
        qCDebug(lcEngine, "[PLAY] %s", qUtf8Printable(itemId + QStringLiteral(" (") + QLatin1String(mode) + u')'));
    };

    if (forceTranscode) {
        if (!m_client)
            co_return MadeItem{};
        logPlay("transcoded");
        co_return MadeItem{makeItem(m_client->streamURL(itemId, true, bitRateNow(), playSessionId)), false, true};
    }

    if (m_downloader) {
        const auto downloader = m_downloader;
        std::optional<QUrl> local;
        try {
            local = co_await downloader->localFileURL(itemId);
        } catch (...) {
            // Not downloaded: the server streams it.
        }
        if (!self)
            co_return MadeItem{};
        if (local && local->isLocalFile()) {
            logPlay("downloaded file");
            co_return MadeItem{makeItem(*local), true, false};
        }
    }

    if (!m_client)
        co_return MadeItem{};
    bool transcode = false;
    switch (m_settings.transcodeMode()) {
    case TranscodeMode::always:
        transcode = true;
        break;
    case TranscodeMode::cellularOnly:
        transcode = m_networkMonitor->isCellular();
        break;
    case TranscodeMode::never:
        break;
    }
    if (!transcode) {
        const auto stream = track.audioStream();
        transcode = stream && stream->Codec && stream->Codec->toLower().startsWith(QLatin1String("dsd"));
    }
    logPlay(transcode ? "transcoded" : "direct");
    co_return MadeItem{makeItem(m_client->streamURL(itemId, transcode, bitRateNow(), playSessionId)), false, transcode};
}

// ---- loading ----------------------------------------------------------------------------------

void PlaybackEngine::load(bool forceTranscode, bool autoplay, double startTime)
{
    if (!m_playlist || !m_client)
        return;
    const Playlist::Entry *entry = m_playlist->current();
    if (!entry) {
        qCWarning(lcEngine) << "load ignored: queue index" << m_playlist->index() << "outside a queue of"
                            << m_playlist->size();
        return;
    }
    m_heldAt.reset();
    const quint64 generation = ++m_loadGeneration;
    runLoad(m_playlist, entry->id, entry->metadata(), forceTranscode, autoplay, startTime, generation);
}

QCoro::Task<bool> PlaybackEngine::seekWithTimeout(double seconds, int timeoutMs)
{
    QPointer<PlaybackEngine> self(this);
    auto done = std::make_shared<bool>(false);
    auto runner = [](QueuePlayer *player, double target, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        co_await player->seek(target);
        *flag = true;
    };
    runner(m_player.get(), seconds, done);
    QDeadlineTimer deadline(timeoutMs);
    // Polled with a plain timer: a signal wait with a time-out can be resumed by a queued
    // emission after its own time-out already resumed it.
    while (!*done && self && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    if (self && !*done)
        qCInfo(lcEngine) << "start seek timed out; playing on from where the player is";
    co_return *done;
}

void PlaybackEngine::installCurrent(const MadeItem &made)
{
    m_player->insertItem(made.item);
    m_currentPlayerItem = made.item;
    setIsCurrentTrackLocal(made.local);
    m_isCurrentItemTranscoded = made.transcoded;
}

QCoro::Task<bool> PlaybackEngine::takeOver(MadeItem made, TrackMetadata track, bool autoplay, double startTime,
                                           quint64 generation)
{
    QPointer<PlaybackEngine> self(this);
    resetPlayer();
    const bool seeks = std::isfinite(startTime) && startTime > 0;
    // Hold the player still until it stands at the start position.
    if (!autoplay || seeks)
        m_player->pause();
    installCurrent(made);
    applyNormalization(track);
    if (!seeks)
        co_return true;
    co_await seekWithTimeout(startTime, m_startSeekTimeoutMs);
    co_return self && generation == m_loadGeneration && m_currentPlayerItem == made.item;
}

QCoro::Task<void> PlaybackEngine::runLoad(std::shared_ptr<Playlist> playlist, QUuid entryId, TrackMetadata track,
                                          bool forceTranscode, bool autoplay, double startTime, quint64 generation)
{
    QPointer<PlaybackEngine> self(this);
    WorkCount work(this, &m_pendingWork);
    MadeItem made;
    try {
        made = co_await makePlayerItem(track, Playlist::idText(entryId), forceTranscode);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "no player item:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    if (!made.item || !stillCurrent(playlist, entryId, generation)) {
        qCDebug(lcEngine) << "[LOAD] dropped: the queue moved on while the item was made";
        co_return;
    }

    const bool seeks = std::isfinite(startTime) && startTime > 0;
    if (!co_await takeOver(made, track, autoplay, startTime, generation) || !self)
        co_return;
    if (autoplay) {
        m_player->play();
        m_isPlaybackIntended = true;
    }
    setDuration(playback::ticksToSeconds(track.raw.RunTimeTicks));
    if (autoplay)
        sendStart(*playlist);
    showNowPlaying(track);
    if (!autoplay)
        m_display->pause(seeks ? startTime : 0);
    if (!forceTranscode && onTrackChanged)
        onTrackChanged(track);
    if (!self || generation != m_loadGeneration)
        co_return;
    persistState();
    co_await queueNextItem(std::nullopt);
}

void PlaybackEngine::requeueNext(std::optional<QString> forceTranscodeEntryId)
{
    QTimer::singleShot(0, this, [this, forceTranscodeEntryId] { queueNextItem(forceTranscodeEntryId); });
}

QCoro::Task<void> PlaybackEngine::queueNextItem(std::optional<QString> forceTranscodeEntryId)
{
    if (!m_playlist || !m_client)
        co_return;
    QPointer<PlaybackEngine> self(this);
    WorkCount work(this, &m_pendingWork);
    const quint64 generation = ++m_queueGeneration;
    if (m_queuedNextItem) {
        m_player->removeItem(m_queuedNextItem);
        m_queuedNextItem.reset();
        m_isQueuedNextItemTranscoded = false;
        m_isQueuedNextTrackLocal = false;
    }
    // Under repeat one the player must not run on into the next track at the end: the repeat
    // is a fresh load of the same entry.
    if (m_loopMode == LocalStorage::LoopMode::single)
        co_return;
    const auto playlist = m_playlist;
    const auto next = playlist->nextTrack();
    if (!next)
        co_return;
    const QString nextId = *playlist->nextEntryId();
    const PlayerItemPtr anchor = m_currentPlayerItem;
    if (!anchor)
        co_return; // nothing to queue behind
    const bool force = forceTranscodeEntryId && *forceTranscodeEntryId == nextId;
    MadeItem made;
    try {
        made = co_await makePlayerItem(*next, nextId, force);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "no player item for the next track:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    if (!made.item || generation != m_queueGeneration || m_playlist != playlist || playlist->nextEntryId() != nextId
        || m_currentPlayerItem != anchor || !m_player->items().contains(anchor)) {
        qCDebug(lcEngine) << "[GAPLESS] dropped: the queue moved on while the item was made";
        co_return;
    }
    m_player->insertItem(made.item, anchor);
    m_queuedNextItem = made.item;
    m_isQueuedNextTrackLocal = made.local;
    m_isQueuedNextItemTranscoded = made.transcoded;
    qCDebug(lcEngine, "[GAPLESS] Queued: %s", qUtf8Printable(trackName(*next)));
}

// ---- hand-over, end and failure ---------------------------------------------------------------

void PlaybackEngine::resetPlayer()
{
    ++m_queueGeneration;
    m_currentPlayerItem.reset();
    m_queuedNextItem.reset();
    m_isQueuedNextItemTranscoded = false;
    m_isQueuedNextTrackLocal = false;
    m_player->removeAllItems();
}

void PlaybackEngine::adoptQueuedItem(const PlayerItemPtr &item)
{
    ++m_loadGeneration; // a load still making its item must not take over now
    m_currentPlayerItem = item;
    m_queuedNextItem.reset();
    m_isCurrentItemTranscoded = m_isQueuedNextItemTranscoded;
    m_isQueuedNextItemTranscoded = false;
}

void PlaybackEngine::promoteQueuedItem()
{
    if (!m_playlist || !m_client)
        return;
    const Playlist::Entry *entry = m_playlist->current();
    if (!entry)
        return;
    const TrackMetadata track = entry->metadata();
    setDuration(playback::ticksToSeconds(track.raw.RunTimeTicks));
    setIsCurrentTrackLocal(m_isQueuedNextTrackLocal);
    m_isQueuedNextTrackLocal = false;
    applyNormalization(track);
    sendStart(*m_playlist);
    showNowPlaying(track);
    if (onTrackChanged)
        onTrackChanged(track);
    // At once, not on a later turn: the player asks for the next address as soon as it has read
    // the new current track, which for a short track is almost at once.
    queueNextItem(std::nullopt);
}

void PlaybackEngine::handleTrackEnd(const PlayerItemPtr &item)
{
    if (!item)
        return;
    if (!m_currentPlayerItem || item != m_currentPlayerItem) {
        qCDebug(lcEngine) << "[TRACK END] ignored: not the current item";
        return;
    }
    m_currentPlayerItem.reset();
    advance(true, item);
}

void PlaybackEngine::next(bool automatic)
{
    advance(automatic, {});
}

void PlaybackEngine::advance(bool automatic, const PlayerItemPtr &endedItem)
{
    if (!m_playlist || !m_client)
        return;
    if (endedItem) {
        // The player has moved on (to the next item, or to nothing): the report is about the
        // entry being left, at the point where it ended.
        double at = endedItem->duration();
        if (!std::isfinite(at))
            at = m_duration; // the track's run time
        if (!std::isfinite(at))
            at = endedItem->currentTime();
        reportCurrentStopped(at);
    } else {
        reportCurrentStopped();
    }
    if (onNext)
        onNext();
    if (!m_playlist)
        return;

    const PlayerItemPtr queued = m_queuedNextItem;
    const bool last = m_playlist->index() >= m_playlist->size() - 1;
    switch (m_loopMode) {
    case LocalStorage::LoopMode::off:
        if (last) {
            stop();
            return;
        }
        break;
    case LocalStorage::LoopMode::playlist:
        if (last) {
            announceQueueChange();
            m_playlist->setIndex(0);
            queueChanged();
            load(false, true, 0);
            return;
        }
        break;
    case LocalStorage::LoopMode::single:
        load(false, true, 0);
        return;
    }

    announceQueueChange();
    m_playlist->setIndex(m_playlist->index() + 1);
    queueChanged();
    // At a track end the player has already moved to the queued item; a command moves it now.
    if (queued && (automatic ? m_player->currentItem() == queued : m_player->items().contains(queued))) {
        if (!automatic)
            m_player->advanceToNextItem();
        adoptQueuedItem(queued);
        promoteQueuedItem();
    } else {
        load(false, true, 0);
    }
}

void PlaybackEngine::previous()
{
    if (!m_playlist || !m_client || !m_playlist->hasCurrent())
        return;
    reportCurrentStopped();
    if (m_playlist->index() > 0) {
        announceQueueChange();
        m_playlist->setIndex(m_playlist->index() - 1);
        queueChanged();
    }
    load(false, true, 0);
}

void PlaybackEngine::stop()
{
    stopPlayback(true);
}

void PlaybackEngine::stopPlayback(bool persist)
{
    ++m_loadGeneration;
    m_heldAt.reset();
    resetPlayer();
    m_normalizationGainFactor = 1.0f;
    applyVolume();
    setDuration(std::numeric_limits<double>::quiet_NaN());
    setPublishedPlaylist(nullptr);
    setIsCurrentTrackLocal(false);
    m_display->stop();
    if (persist)
        persistState();
    if (onPlaybackStopped)
        onPlaybackStopped();
}

void PlaybackEngine::handleItemFailure(const PlayerItemPtr &item, const QString &message)
{
    qCWarning(lcEngine, "[PLAYER ERROR] %s", qUtf8Printable(message));
    if (!m_playlist || !item)
        return;

    if (item == m_queuedNextItem) {
        m_player->removeItem(item);
        m_queuedNextItem.reset();
        ++m_queueGeneration;
        const bool wasTranscoded = m_isQueuedNextItemTranscoded;
        m_isQueuedNextItemTranscoded = false;
        m_isQueuedNextTrackLocal = false;
        if (wasTranscoded)
            return; // the next entry loads normally when its turn comes
        if (const auto nextId = m_playlist->nextEntryId())
            requeueNext(*nextId);
        return;
    }

    if (item != m_currentPlayerItem)
        return;
    m_currentPlayerItem.reset();
    const bool autoplay = m_isPlaybackIntended;
    const bool transcoded = m_isCurrentItemTranscoded;
    // The player keeps a failed current item where it stopped.
    double at = m_player->currentItem() == item ? m_player->currentTime() : item->currentTime();
    if (!std::isfinite(at))
        at = item->currentTime();
    if (!std::isfinite(at))
        at = 0;
    const Playlist::Entry *entry = m_playlist->current();
    if (item->failureMayBeTheServer() && m_client && entry) {
        fallBackOnceServerAnswers(*m_client, m_playlist, entry->id, m_loadGeneration, item, autoplay, transcoded, at);
        return;
    }
    fallBack(item, autoplay, transcoded, at);
}

QCoro::Task<void> PlaybackEngine::fallBackOnceServerAnswers(JellyfinClient client, std::shared_ptr<Playlist> playlist,
                                                            QUuid entryId, quint64 generation, PlayerItemPtr item,
                                                            bool autoplay, bool transcoded, double at)
{
    QPointer<PlaybackEngine> self(this);
    WorkCount work(this, &m_pendingWork);
    // A stream that fails because the server or the network is gone says nothing about the
    // track: skipping on would run through the whole queue in a moment and lose it.
    bool answers = false;
    try {
        const HTTPAnswer answer = co_await client.httpClient().send("GET", QStringLiteral("/System/Info/Public"), {},
                                                                    std::nullopt, HTTPClient::kDefaultTimeoutMs / 2);
        answers = answer.status > 0 && answer.status < 500;
    } catch (...) {
        answers = false;
    }
    if (!self)
        co_return;
    if (!stillCurrent(playlist, entryId, generation) || m_currentPlayerItem) {
        qCDebug(lcEngine) << "[PLAYER ERROR] the queue moved on while the server was asked";
        co_return;
    }
    if (!answers) {
        holdForOutage(at);
        co_return;
    }
    fallBack(item, autoplay, transcoded, at);
}

void PlaybackEngine::fallBack(const PlayerItemPtr &item, bool autoplay, bool transcoded, double at)
{
    if (transcoded) {
        reportCurrentStopped(item->currentTime());
        if (m_playlist->index() >= m_playlist->size() - 1) {
            stop();
        } else {
            announceQueueChange();
            m_playlist->setIndex(m_playlist->index() + 1);
            queueChanged();
            load(false, autoplay, 0);
        }
        return;
    }
    qCInfo(lcEngine) << "direct stream failed; retrying it transcoded at" << at << "s";
    load(true, autoplay, at);
}

void PlaybackEngine::holdForOutage(double at)
{
    const Playlist::Entry *entry = m_playlist->current();
    if (!entry)
        return;
    qCWarning(lcEngine) << "[PLAYER ERROR] the server does not answer; the queue holds at entry" << m_playlist->index();
    ++m_loadGeneration;
    resetPlayer();
    m_isPlaybackIntended = false;
    m_heldAt = at;
    m_display->pause(at);
    persistState();
    Q_EMIT playbackNotice(tr("The server cannot be reached, so playback stopped at \u201c%1\u201d. The queue is kept: "
                             "press Play to go on once the server answers.")
                              .arg(trackName(entry->metadata())));
}

// ---- restore ----------------------------------------------------------------------------------

QCoro::Task<void> PlaybackEngine::runRestore(std::shared_ptr<Playlist> playlist, QUuid entryId, TrackMetadata track,
                                             double positionSeconds, bool autoplay, quint64 generation)
{
    QPointer<PlaybackEngine> self(this);
    WorkCount work(this, &m_pendingWork);
    MadeItem made;
    try {
        made = co_await makePlayerItem(track, Playlist::idText(entryId), false);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "no player item for the restored track:" << e.what();
        co_return;
    }
    if (!self || !made.item || !stillCurrent(playlist, entryId, generation))
        co_return;
    if (!co_await takeOver(made, track, autoplay, positionSeconds, generation) || !self)
        co_return;
    const double at = std::isfinite(positionSeconds) && positionSeconds > 0 ? positionSeconds : 0;
    showNowPlaying(track);
    if (autoplay) {
        m_player->play();
        m_isPlaybackIntended = true;
        m_display->resume(at);
    } else {
        m_display->pause(at);
    }
    co_await queueNextItem(std::nullopt);
}

} // namespace lirra
