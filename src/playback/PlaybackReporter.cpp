#include "PlaybackReporter.h"

#include "api/LirraError.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcReporter, "lirra.playback.PlaybackReporter")

namespace lirra {

namespace {

// Error texts of our own types carry no address or token; they are safe to log.
QString describe(const std::exception_ptr &error)
{
    return errorText(error);
}

// Runs on its own: nobody awaits it, and it keeps copies of everything it needs (the client
// handle keeps its transport alive while the request is in flight).
QCoro::Task<void> sendStart(JellyfinClient client, PlaybackStartInfo body)
{
    std::exception_ptr failure;
    try {
        co_await client.reportPlaybackStart(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCCritical(lcReporter, "reportPlaybackStart failed: %s", qUtf8Printable(describe(failure)));
    else
        qCDebug(lcReporter, "Played %s", qUtf8Printable(body.ItemId));
}

QCoro::Task<void> sendProgress(JellyfinClient client, PlaybackProgressInfo body)
{
    std::exception_ptr failure;
    try {
        co_await client.reportPlaybackProgress(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCCritical(lcReporter, "reportPlaybackProgress failed: %s", qUtf8Printable(describe(failure)));
    else
        qCDebug(lcReporter, "Progress %s: %lld", qUtf8Printable(body.ItemId), body.PositionTicks.value_or(0));
}

QCoro::Task<void> sendStopped(JellyfinClient client, PlaybackStopInfo body)
{
    std::exception_ptr failure;
    try {
        co_await client.reportPlaybackStopped(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCCritical(lcReporter, "reportPlaybackStopped failed: %s", qUtf8Printable(describe(failure)));
    else
        qCDebug(lcReporter, "Stopped %s: %lld", qUtf8Printable(body.ItemId), body.PositionTicks.value_or(0));
}

// An offline session's client has no token: the server would refuse its reports, even once
// it answers again while the player reconnects.
bool canReport(const JellyfinClient &client)
{
    return !client.accessToken().isEmpty();
}

} // namespace

RepeatMode PlaybackReporter::repeatMode(LocalStorage::LoopMode loop)
{
    switch (loop) {
    case LocalStorage::LoopMode::playlist:
        return RepeatMode::RepeatAll;
    case LocalStorage::LoopMode::single:
        return RepeatMode::RepeatOne;
    case LocalStorage::LoopMode::off:
        break;
    }
    return RepeatMode::RepeatNone;
}

qint64 PlaybackReporter::startTimeTicks(const QDateTime &now)
{
    return now.toSecsSinceEpoch() * 1000 * 10000;
}

QString PlaybackReporter::playlistItemId(qint64 queueIndex)
{
    return QStringLiteral("playlistItem") + QString::number(queueIndex);
}

PlaybackStartInfo PlaybackReporter::startBody(const PlaybackStartReport &r, const QDateTime &now)
{
    PlaybackStartInfo b;
    b.CanSeek = true;
    b.ItemId = r.track.raw.Id;
    b.IsMuted = false;
    b.IsPaused = false;
    b.MediaSourceId = r.track.raw.Id;
    b.PlayMethod = r.transcoding ? PlayMethod::Transcode : PlayMethod::DirectStream;
    b.PlaybackOrder = r.shuffle == LocalStorage::ShuffleMode::on ? PlaybackOrder::Shuffle : PlaybackOrder::Default;
    b.PlaybackStartTimeTicks = startTimeTicks(now);
    b.PlaySessionId = r.sessionId;
    b.PlaylistItemId = playlistItemId(r.queueIndex);
    b.PositionTicks = 0;
    b.RepeatMode = repeatMode(r.loop);
    b.SessionId = r.sessionId;
    b.VolumeLevel = r.volumeLevel;
    return b;
}

PlaybackProgressInfo PlaybackReporter::progressBody(const PlaybackProgressReport &r)
{
    PlaybackProgressInfo b;
    b.CanSeek = true;
    b.ItemId = r.track.raw.Id;
    b.IsMuted = false;
    b.IsPaused = r.paused;
    b.MediaSourceId = r.track.raw.Id;
    b.PlayMethod = r.transcoding ? PlayMethod::Transcode : PlayMethod::DirectStream;
    b.PlaybackOrder = r.shuffle == LocalStorage::ShuffleMode::on ? PlaybackOrder::Shuffle : PlaybackOrder::Default;
    b.PlaySessionId = r.sessionId;
    b.PlaylistItemId = r.track.raw.Id;
    b.PositionTicks = r.positionTicks;
    b.RepeatMode = repeatMode(r.loop);
    b.SessionId = r.sessionId;
    b.VolumeLevel = r.volumeLevel;
    return b;
}

PlaybackStopInfo PlaybackReporter::stoppedBody(const PlaybackStoppedReport &r)
{
    PlaybackStopInfo b;
    b.Failed = false;
    b.ItemId = r.track.raw.Id;
    b.MediaSourceId = r.track.raw.Id;
    b.PlaySessionId = r.sessionId;
    b.PlaylistItemId = playlistItemId(r.queueIndex);
    b.PositionTicks = r.positionTicks;
    b.SessionId = r.sessionId;
    return b;
}

void PlaybackReporter::reportStart(const JellyfinClient &client, const PlaybackStartReport &report)
{
    if (!canReport(client))
        return;
    // The start time is that of the moment the report goes out.
    sendStart(client, startBody(report, QDateTime::currentDateTimeUtc()));
}

void PlaybackReporter::reportProgress(const JellyfinClient &client, const PlaybackProgressReport &report)
{
    if (!canReport(client))
        return;
    sendProgress(client, progressBody(report));
}

void PlaybackReporter::reportStopped(const JellyfinClient &client, const PlaybackStoppedReport &report)
{
    if (!canReport(client))
        return;
    sendStopped(client, stoppedBody(report));
}

} // namespace lirra
