#include "PlaybackEngine.h"

#include "PersistedPlaybackState.h"
#include "PlaybackReporter.h"
#include "PlaybackTime.h"
#include "QueueHistory.h"

#include "api/CustomHeaders.h"
#include "platform/audio/DeferredQueuePlayer.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"
#include "platform/network/SystemNetworkPathMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcEngine, "lirra.playback.PlaybackEngine")

namespace lirra {

using platform::audio::PlayerItem;
using platform::audio::QueuePlayer;

PlaybackEngine::PlaybackEngine(Options options, QObject *parent)
    : QObject(parent),
      m_player(std::move(options.player)),
      m_networkMonitor(std::move(options.networkMonitor)),
      m_settingsFile(options.settingsFile),
      m_settings(options.settingsFile),
      m_storage(options.settingsFile.isEmpty() ? std::make_unique<LocalStorage>()
                                               : std::make_unique<LocalStorage>(options.settingsFile)),
      m_stateFile(options.stateFile.isEmpty() ? defaultStateFile(options.settingsFile) : options.stateFile),
      m_stateStorage(std::make_unique<LocalStorage>(m_stateFile)),
      m_writer(m_stateFile),
      m_startSeekTimeoutMs(options.startSeekTimeoutMs),
      m_reporting(std::make_shared<PlaybackReporting>()),
      m_display(std::make_shared<NowPlayingDisplay>()),
      m_history(std::make_shared<QueueHistoryStore>()),
      m_duration(std::numeric_limits<double>::quiet_NaN())
{
    if (!m_player)
        m_player = std::make_unique<platform::audio::GstQueuePlayer>();
    if (!m_networkMonitor)
        m_networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);

    // The stored volume without any loudness factor; the first load applies one.
    m_player->setVolume(m_storage->volume());
    m_shuffleMode = m_storage->shuffleMode();
    m_loopMode = m_storage->loopMode();

    m_isPlaying = m_player->rate() > 0;
    connect(m_player.get(), &QueuePlayer::rateChanged, this, [this](double rate) { setIsPlaying(rate > 0); });
    connect(m_player.get(), &QueuePlayer::itemDidPlayToEnd, this,
            [this](const PlayerItemPtr &item) { handleTrackEnd(item); });
    connect(m_player.get(), &QueuePlayer::itemFailed, this,
            [this](const PlayerItemPtr &item, const QString &message) { handleItemFailure(item, message); });

    // A save still being written when the application quits is finished first.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_writer.flush(); });

    m_reportTimer.setInterval(options.reportIntervalMs);
    m_reportTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_reportTimer, &QTimer::timeout, this, &PlaybackEngine::reportTick);
    m_reportTimer.start();
}

QString PlaybackEngine::defaultStateFile(const QString &settingsFile)
{
    // Beside the settings, in a file of its own: a long queue's state is large, and every write
    // rewrites the whole file it lives in.
    const QFileInfo settings(settingsFile.isEmpty() ? QSettings().fileName() : settingsFile);
    return settings.dir().filePath(settings.completeBaseName() + QStringLiteral("-playback-state.conf"));
}

PlaybackEngine::~PlaybackEngine()
{
    m_reportTimer.stop();
    m_player->disconnect(this);
    m_writer.flush();
}

namespace {
std::function<bool()> g_audioReady;
PlaybackEngine::AudioReadyCallback g_whenAudioReady;
} // namespace

void PlaybackEngine::setAudioLibraries(std::function<bool()> ready, AudioReadyCallback whenReady)
{
    g_audioReady = std::move(ready);
    g_whenAudioReady = std::move(whenReady);
}

PlaybackEngine &PlaybackEngine::shared()
{
    static PlaybackEngine *engine = [] {
        Options options;
        auto make = []() -> std::unique_ptr<QueuePlayer> { return std::make_unique<platform::audio::GstQueuePlayer>(); };
        if (g_audioReady && g_whenAudioReady && !g_audioReady()) {
            auto deferred = std::make_unique<platform::audio::DeferredQueuePlayer>(make);
            g_whenAudioReady(deferred.get(), [player = deferred.get()] { player->makeReady(); });
            options.player = std::move(deferred);
        } else {
            options.player = make();
        }
        options.networkMonitor = std::make_unique<SystemNetworkPathMonitor>();
        auto *shared = new PlaybackEngine(std::move(options));
        // The engine owns its reporter and queue history; the now-playing display needs the
        // session bus and is installed by the application (SystemNowPlayingSyncer::install).
        shared->setReporting(std::make_shared<PlaybackReporter>());
        shared->setQueueHistory(std::make_shared<QueueHistory>());
        return shared;
    }();
    return *engine;
}

// ---- published state --------------------------------------------------------------------------

void PlaybackEngine::setPublishedPlaylist(std::shared_ptr<Playlist> playlist)
{
    Q_EMIT objectWillChange();
    m_playlist = std::move(playlist);
    Q_EMIT playlistChanged();
}

void PlaybackEngine::announceQueueChange()
{
    Q_EMIT objectWillChange();
}

void PlaybackEngine::queueChanged()
{
    Q_EMIT playlistChanged();
}

void PlaybackEngine::setDuration(double seconds)
{
    Q_EMIT objectWillChange();
    m_duration = seconds;
    Q_EMIT durationChanged();
}

void PlaybackEngine::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    Q_EMIT objectWillChange();
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

void PlaybackEngine::setIsCurrentTrackLocal(bool local)
{
    Q_EMIT objectWillChange();
    m_isCurrentTrackLocal = local;
    Q_EMIT isCurrentTrackLocalChanged();
}

void PlaybackEngine::setIsSeeking(std::optional<double> target)
{
    m_isSeeking = target;
    Q_EMIT isSeekingChanged();
}

// ---- session binding -------------------------------------------------------------------------

bool PlaybackEngine::sameAccount(const JellyfinClient &a, const JellyfinClient &b)
{
    return a.config().serverURL.adjusted(QUrl::StripTrailingSlash) == b.config().serverURL.adjusted(QUrl::StripTrailingSlash)
        && a.user().Id == b.user().Id;
}

void PlaybackEngine::configure(const JellyfinClient &client, std::shared_ptr<LocalTrackSource> downloader,
                               const QString &libraryId)
{
    if (m_client && m_playlist && !sameAccount(*m_client, client)) {
        // Another account: the old queue ends with the old client and stays saved under the old
        // account, so that account finds it again at its next sign-in.
        qCInfo(lcEngine) << "another account signed in: the playing queue stops";
        reportCurrentStopped();
        persistState();
        stopPlayback(false);
    }
    m_client = client;
    m_downloader = std::move(downloader);
    m_libraryId = libraryId;
    m_history->setAccount(client.config().serverURL, client.user().Id);
}

void PlaybackEngine::setReporting(std::shared_ptr<PlaybackReporting> reporting)
{
    m_reporting = reporting ? std::move(reporting) : std::make_shared<PlaybackReporting>();
}

void PlaybackEngine::setNowPlayingDisplay(std::shared_ptr<NowPlayingDisplay> display)
{
    m_display = display ? std::move(display) : std::make_shared<NowPlayingDisplay>();
}

void PlaybackEngine::setQueueHistory(std::shared_ptr<QueueHistoryStore> history)
{
    m_history = history ? std::move(history) : std::make_shared<QueueHistoryStore>();
}

// ---- reports ----------------------------------------------------------------------------------

bool PlaybackEngine::reportedTranscoding() const
{
    switch (m_settings.transcodeMode()) {
    case TranscodeMode::always:
        return true;
    case TranscodeMode::cellularOnly:
        return m_networkMonitor->isCellular();
    case TranscodeMode::never:
        break;
    }
    return false;
}

int PlaybackEngine::reportedVolume() const
{
    return int(m_player->volume() * 100.0f);
}

void PlaybackEngine::reportCurrentStopped(const std::optional<double> &position)
{
    if (!m_client || !m_playlist)
        return;
    double seconds = 0;
    if (position) {
        seconds = *position;
    } else {
        if (!m_player->currentItem())
            return;
        seconds = m_player->currentTime();
    }
    const Playlist::Entry *entry = m_playlist->current();
    if (!entry)
        return;
    m_reporting->reportStopped(*m_client, PlaybackStoppedReport{entry->metadata(), Playlist::idText(entry->id),
                                                                m_playlist->index(), playback::secondsToTicks(seconds)});
}

void PlaybackEngine::sendStart(const Playlist &playlist)
{
    if (!m_client)
        return;
    const Playlist::Entry *entry = playlist.current();
    if (!entry)
        return;
    m_reporting->reportStart(*m_client, PlaybackStartReport{entry->metadata(), reportedTranscoding(), m_shuffleMode,
                                                            Playlist::idText(entry->id), playlist.index(), m_loopMode,
                                                            reportedVolume()});
}

void PlaybackEngine::sendProgress(bool paused, double position)
{
    if (!m_client || !m_playlist || !m_player->currentItem())
        return;
    const Playlist::Entry *entry = m_playlist->current();
    if (!entry)
        return;
    m_reporting->reportProgress(*m_client,
                                PlaybackProgressReport{entry->metadata(), paused, reportedTranscoding(), m_shuffleMode,
                                                       Playlist::idText(entry->id), playback::secondsToTicks(position),
                                                       m_loopMode, reportedVolume()});
}

void PlaybackEngine::reportTick()
{
    if (!m_playlist || !m_isPlaying || !m_client)
        return;
    if (m_player->currentItem())
        sendProgress(false, m_player->currentTime());
    persistState();
}

void PlaybackEngine::showNowPlaying(const TrackMetadata &track)
{
    m_display->play(track, m_client ? track.artworkURL(*m_client, 400) : track.localArtworkUrl);
}

// ---- queue operations -------------------------------------------------------------------------

void PlaybackEngine::play(const QList<TrackMetadata> &tracks, qint64 startIndex, std::optional<bool> shuffle)
{
    if (tracks.isEmpty())
        return;
    if (startIndex < 0 || startIndex >= tracks.size()) {
        qCWarning(lcEngine) << "play ignored: start index" << startIndex << "outside a list of" << tracks.size();
        return;
    }
    const bool shuffled = shuffle.value_or(m_shuffleMode == LocalStorage::ShuffleMode::on);
    std::shared_ptr<Playlist> playlist;
    if (shuffled) {
        // The chosen track first, then the others in a uniformly random order.
        QList<qsizetype> order;
        order.reserve(tracks.size());
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            if (i != startIndex)
                order.append(i);
        }
        std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
        order.prepend(startIndex);
        playlist = std::make_shared<Playlist>(tracks, order, 0);
    } else {
        playlist = std::make_shared<Playlist>(tracks, startIndex);
    }
    setPlaylist(std::move(playlist), 0);
}

void PlaybackEngine::setPlaylist(std::shared_ptr<Playlist> playlist, double startTime)
{
    if (!playlist || !playlist->hasCurrent())
        return;
    if (m_playlist) {
        if (m_client)
            reportCurrentStopped();
        if (!m_playlist->hasSameTracks(*playlist))
            m_history->record(m_playlist->sharedTracks(), m_playlist->index(), m_player->currentTime());
    }
    setPublishedPlaylist(std::move(playlist));
    load(false, true, startTime);
}

void PlaybackEngine::playNext(const QList<TrackMetadata> &tracks)
{
    insertTracks(tracks, false);
}

void PlaybackEngine::playLater(const QList<TrackMetadata> &tracks)
{
    insertTracks(tracks, true);
}

void PlaybackEngine::insertTracks(const QList<TrackMetadata> &tracks, bool atEnd)
{
    if (tracks.isEmpty())
        return;
    if (!m_playlist) {
        play(tracks, 0, std::nullopt);
        return;
    }
    editQueue([&](Playlist &playlist) { playlist.insert(tracks, atEnd); });
}

void PlaybackEngine::editQueue(const std::function<void(Playlist &)> &edit)
{
    announceQueueChange();
    const auto before = m_playlist->nextEntryId();
    edit(*m_playlist);
    const auto after = m_playlist->nextEntryId();
    queueChanged();
    if (before != after)
        requeueNext();
}

void PlaybackEngine::moveUpNext(const QSet<int> &offsets, int destination)
{
    if (!m_playlist)
        return;
    editQueue([&](Playlist &playlist) { playlist.move(offsets, destination); });
    persistState();
}

void PlaybackEngine::removeUpNext(const QSet<int> &offsets)
{
    if (!m_playlist)
        return;
    editQueue([&](Playlist &playlist) { playlist.remove(offsets); });
    persistState();
}

void PlaybackEngine::playUpNext(int offset)
{
    if (!m_playlist || !m_client)
        return;
    if (offset < 0 || offset >= m_playlist->upNextCount())
        return;
    reportCurrentStopped();
    announceQueueChange();
    m_playlist->setIndex(m_playlist->index() + 1 + offset);
    queueChanged();
    load(false, true, 0);
}

QSet<int> PlaybackEngine::upNextOffsets(const QList<QUuid> &entryIds) const
{
    QSet<int> offsets;
    for (const auto &id : entryIds) {
        if (const auto o = m_playlist->upNextOffset(id))
            offsets.insert(*o);
    }
    return offsets;
}

void PlaybackEngine::moveUpNext(const QList<QUuid> &entryIds, const std::optional<QUuid> &beforeId)
{
    if (!m_playlist)
        return;
    const QSet<int> offsets = upNextOffsets(entryIds);
    int destination = int(m_playlist->upNextCount());
    if (beforeId) {
        const auto o = m_playlist->upNextOffset(*beforeId);
        if (!o)
            return; // the row it was dropped on is gone
        destination = *o;
    }
    if (offsets.isEmpty())
        return;
    moveUpNext(offsets, destination);
}

void PlaybackEngine::removeUpNext(const QList<QUuid> &entryIds)
{
    if (!m_playlist)
        return;
    const QSet<int> offsets = upNextOffsets(entryIds);
    if (!offsets.isEmpty())
        removeUpNext(offsets);
}

void PlaybackEngine::playUpNext(const QUuid &entryId)
{
    if (!m_playlist)
        return;
    if (const auto o = m_playlist->upNextOffset(entryId))
        playUpNext(*o);
}

QCoro::Task<void> PlaybackEngine::instantMix(JellyfinClient client, QString itemId)
{
    auto fetch = [client, itemId]() -> QCoro::Task<QList<TrackMetadata>> {
        const BaseItemDtoQueryResult result = co_await client.getInstantMix(itemId);
        QList<TrackMetadata> tracks;
        for (const auto &item : result.Items)
            tracks.append(TrackMetadata{std::nullopt, item, std::nullopt});
        co_return tracks;
    };
    try {
        co_await playFetched(QStringLiteral("instantMix:") + itemId, std::move(fetch));
    } catch (const lirra::Error &e) {
        qCWarning(lcEngine, "Instant mix failed: %s", qUtf8Printable(e.message()));
    } catch (const std::exception &e) {
        qCWarning(lcEngine, "Instant mix failed: %s", e.what());
    }
}

QCoro::Task<void> PlaybackEngine::playFetched(QString key, std::function<QCoro::Task<QList<TrackMetadata>>()> fetch)
{
    if (m_fetchesInFlight.contains(key)) {
        qCDebug(lcEngine) << "ignored a second start while the first is in flight:" << key;
        co_return;
    }
    m_fetchesInFlight.insert(key);
    QPointer<PlaybackEngine> self(this);
    QList<TrackMetadata> tracks;
    try {
        tracks = co_await fetch();
    } catch (...) {
        if (self)
            m_fetchesInFlight.remove(key);
        throw;
    }
    if (!self)
        co_return;
    m_fetchesInFlight.remove(key);
    play(tracks, 0, std::nullopt);
}

QCoro::Task<void> PlaybackEngine::restoreFromHistory(QUuid entryId, qint64 index, double positionSeconds)
{
    QPointer<PlaybackEngine> self(this);
    const auto history = m_history;
    std::optional<QList<TrackMetadata>> tracks;
    QString readFailure;
    try {
        tracks = co_await history->tracks(entryId);
    } catch (const lirra::Error &e) {
        readFailure = e.message();
    } catch (const std::exception &) {
        readFailure = tr("The saved queue could not be read. Try again later.");
    }
    if (!self)
        co_return;
    if (!readFailure.isEmpty()) {
        // The file is there but could not be read now: the entry stays for a later try.
        qCWarning(lcEngine, "Queue history entry %s could not be read now; it is kept",
                  qUtf8Printable(Playlist::idText(entryId)));
        Q_EMIT queueHistoryRestoreFailed(readFailure);
        co_return;
    }
    if (tracks && index >= 0 && index < tracks->size()) {
        history->remove(entryId);
        setPlaylist(std::make_shared<Playlist>(*tracks, index), positionSeconds);
    } else {
        // Missing or spoilt for good: the entry can never come back.
        qCWarning(lcEngine, "Queue history entry %s could not be read", qUtf8Printable(Playlist::idText(entryId)));
        history->remove(entryId);
    }
}

} // namespace lirra
