#pragma once

// The playback reports to the server: a start report when a track begins, progress while it
// plays and at every pause, resume and seek, a stopped report when the engine leaves a track.
// Every report is its own request, started at once and never awaited; its outcome is only
// logged, so nothing in the engine waits for the server or depends on its answer.

#include "PlaybackSeams.h"

#include <QDateTime>

namespace lirra {

class PlaybackReporter : public PlaybackReporting
{
public:
    void reportStart(const JellyfinClient &client, const PlaybackStartReport &report) override;
    void reportProgress(const JellyfinClient &client, const PlaybackProgressReport &report) override;
    void reportStopped(const JellyfinClient &client, const PlaybackStoppedReport &report) override;

    // The bodies as they go to the server. `now` gives the start time (whole seconds).
    static PlaybackStartInfo startBody(const PlaybackStartReport &report, const QDateTime &now);
    static PlaybackProgressInfo progressBody(const PlaybackProgressReport &report);
    static PlaybackStopInfo stoppedBody(const PlaybackStoppedReport &report);

    static RepeatMode repeatMode(LocalStorage::LoopMode loop);
    // Seconds since 1970 (fraction cut off) in ticks of 100 ns.
    static qint64 startTimeTicks(const QDateTime &now);
    static QString playlistItemId(qint64 queueIndex);
};

} // namespace lirra
