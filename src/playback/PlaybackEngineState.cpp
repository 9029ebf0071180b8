// Transport commands, modes, loudness and volume, and the saved playback state.

#include "PlaybackEngine.h"

#include "PersistedPlaybackState.h"
#include "PlaybackTime.h"

#include "model/Format.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace lirra {

using platform::audio::QueuePlayer;

// ---- transport --------------------------------------------------------------------------------

void PlaybackEngine::resume()
{
    // Held where the server stopped answering: that entry is loaded again from there.
    if (m_heldAt && m_playlist && m_client && !m_player->currentItem()) {
        load(false, true, *m_heldAt);
        return;
    }
    setIntendedPlaying(true);
}

void PlaybackEngine::pause()
{
    setIntendedPlaying(false);
}

void PlaybackEngine::setIntendedPlaying(bool playing)
{
    if (playing)
        m_player->play();
    else
        m_player->pause();
    m_isPlaybackIntended = playing;
    const double at = m_player->currentTime();
    sendProgress(!playing, at);
    if (playing)
        m_display->resume(at);
    else
        m_display->pause(at);
}

void PlaybackEngine::seek(double seconds)
{
    qCDebug(lcEngine, "[SEEK] %s", qUtf8Printable(formatTime(seconds)));
    if (!m_player->currentItem())
        return;
    if (!std::isfinite(seconds)) {
        qCDebug(lcEngine) << "seek ignored: the target is not a number";
        return;
    }
    double length = m_player->duration();
    if (!std::isfinite(length))
        length = m_duration; // the server's run time while the player does not know yet
    if (!std::isfinite(length))
        return;
    const double target = std::clamp(seconds, 0.0, std::max(0.0, length - 0.5));
    setIsSeeking(target);
    const quint64 generation = ++m_seekGeneration;
    auto runner = [](QPointer<PlaybackEngine> self, QueuePlayer *player, double at, quint64 gen) -> QCoro::Task<void> {
        co_await player->seek(at);
        // Only the newest seek clears the target; a refused seek counts as done.
        if (self && gen == self->m_seekGeneration)
            self->setIsSeeking(std::nullopt);
    };
    runner(QPointer<PlaybackEngine>(this), m_player.get(), target, generation);
    sendProgress(!m_isPlaying, target);
    m_display->resume(target);
}

void PlaybackEngine::toggleShuffle()
{
    const auto mode = m_shuffleMode == LocalStorage::ShuffleMode::off ? LocalStorage::ShuffleMode::on
                                                                       : LocalStorage::ShuffleMode::off;
    m_storage->setShuffleMode(mode);
    Q_EMIT objectWillChange();
    m_shuffleMode = mode;
    Q_EMIT shuffleModeChanged();
}

void PlaybackEngine::cycleLoopMode()
{
    LocalStorage::LoopMode mode = LocalStorage::LoopMode::off;
    switch (m_loopMode) {
    case LocalStorage::LoopMode::off:
        mode = LocalStorage::LoopMode::playlist;
        break;
    case LocalStorage::LoopMode::playlist:
        mode = LocalStorage::LoopMode::single;
        break;
    case LocalStorage::LoopMode::single:
        mode = LocalStorage::LoopMode::off;
        break;
    }
    m_storage->setLoopMode(mode);
    const bool singleChanged = (m_loopMode == LocalStorage::LoopMode::single) != (mode == LocalStorage::LoopMode::single);
    Q_EMIT objectWillChange();
    m_loopMode = mode;
    Q_EMIT loopModeChanged();
    // Entering repeat one drops the look-ahead; leaving it prepares one again.
    if (singleChanged && m_playlist)
        requeueNext();
}

// ---- loudness and volume ----------------------------------------------------------------------

std::optional<double> PlaybackEngine::normalizationGain(const TrackMetadata &track) const
{
    if (!m_settings.volumeNormalization())
        return std::nullopt;
    if (m_settings.volumeNormalizationMode() == VolumeNormalizationMode::track)
        return track.raw.NormalizationGain;
    if (m_playlist && m_playlist->isSingleAlbum()) {
        if (track.raw.AlbumNormalizationGain)
            return track.raw.AlbumNormalizationGain;
        if (track.albumMetadata && track.albumMetadata->raw.NormalizationGain)
            return track.albumMetadata->raw.NormalizationGain;
    }
    return track.raw.NormalizationGain;
}

std::optional<double> PlaybackEngine::effectiveNormalizationDb(const TrackMetadata &track) const
{
    if (!m_settings.volumeNormalization())
        return std::nullopt;
    return normalizationGain(track).value_or(0.0) + double(int(m_settings.volumeNormalizationBoost()));
}

void PlaybackEngine::applyNormalization(const TrackMetadata &track)
{
    const auto db = effectiveNormalizationDb(track);
    if (!db || !std::isfinite(*db)) {
        m_normalizationGainFactor = 1.0f;
    } else {
        m_normalizationGainFactor = float(std::pow(10.0, *db / 20.0));
        qCDebug(lcEngine, "[NORMALIZATION] %s: %f dB \u2192 factor %f",
                qUtf8Printable(trackName(track)), *db,
                double(m_normalizationGainFactor));
    }
    applyVolume();
}

void PlaybackEngine::applyVolume()
{
    const float stored = m_storage->volume();
    float volume = stored * m_normalizationGainFactor;
    if (!std::isfinite(volume) || volume > 1.0f)
        volume = 1.0f;
    m_player->setVolume(volume);
    qCDebug(lcEngine, "[NORMALIZATION] effective volume: %f", double(m_player->volume()));
}

void PlaybackEngine::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return;
    const float level = std::clamp(volume, 0.0f, 1.0f);
    m_storage->setVolume(level);
    applyVolume();
    Q_EMIT volumeLevelChanged(level);
}

float PlaybackEngine::volumeLevel() const
{
    return m_storage->volume();
}

// ---- saved state ------------------------------------------------------------------------------

QString PlaybackEngine::stateKey() const
{
    return LocalStorage::playbackStateKey(m_client->config().serverURL, m_client->user().Id);
}

void PlaybackEngine::persistState()
{
    if (!m_client)
        return;
    const QString key = stateKey();
    if (!m_playlist) {
        m_writer.remove(key);
        return;
    }
    const double at = m_heldAt && !m_player->currentItem() ? *m_heldAt : m_player->currentTime();
    m_writer.save(key, PlaybackStateWriter::Snapshot{m_playlist->entries(), m_playlist->stores(), m_playlist->index(), at});
}

void PlaybackEngine::flushPersistedState()
{
    m_writer.flush();
}

void PlaybackEngine::restorePersistedState(bool autoplay)
{
    if (!m_client)
        return;
    m_writer.flush(); // read what this engine saved last
    const QString key = stateKey();
    const auto bytes = m_stateStorage->data(key);
    if (!bytes)
        return;
    PersistedPlaybackState state;
    try {
        state = json::decode<PersistedPlaybackState>(*bytes);
    } catch (const json::JsonError &e) {
        // Left in place: a later version may read it.
        qCWarning(lcEngine) << "saved playback state unreadable, ignored:" << e.message();
        return;
    }
    if (state.tracks.isEmpty() || state.index < 0 || state.index >= state.tracks.size()) {
        qCInfo(lcEngine) << "saved playback state holds no playable position; removed";
        m_writer.remove(key);
        return;
    }
    if (m_playlist)
        reportCurrentStopped();

    ++m_loadGeneration;
    m_heldAt.reset();
    resetPlayer();
    // The old queue's intention does not carry over: a restored track that fails while shown
    // paused is reloaded paused.
    m_isPlaybackIntended = false;
    setIsCurrentTrackLocal(false);
    auto playlist = std::make_shared<Playlist>(state.tracks, state.index);
    const Playlist::Entry *entry = playlist->current();
    const QUuid entryId = entry->id;
    const TrackMetadata track = entry->metadata();
    setPublishedPlaylist(playlist);
    setDuration(playback::ticksToSeconds(track.raw.RunTimeTicks));
    runRestore(playlist, entryId, track, state.positionSeconds, autoplay, m_loadGeneration);
}

} // namespace lirra
