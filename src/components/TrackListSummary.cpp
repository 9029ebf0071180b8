#include "TrackListSummary.h"

#include "model/Format.h"

#include <cmath>

namespace lirra {

double TrackListSummary::durationOf(const TrackMetadata &track)
{
    return track.raw.RunTimeTicks ? double(*track.raw.RunTimeTicks) / 10000.0 / 1000.0 : 0.0;
}

double TrackListSummary::totalDuration(const QList<TrackMetadata> &tracks)
{
    double total = 0;
    for (const TrackMetadata &t : tracks)
        total += durationOf(t);
    return total;
}

QString TrackListSummary::durationText(double totalSeconds)
{
    if (!std::isfinite(totalSeconds) || totalSeconds < 1)
        return {};
    const qint64 seconds = qint64(totalSeconds);
    const auto hours = [](qint64 n) { return n == 1 ? tr("1 hour") : tr("%1 hours").arg(n); };
    const auto minutes = [](qint64 n) { return n == 1 ? tr("1 minute") : tr("%1 minutes").arg(n); };
    if (seconds >= 3600) {
        const qint64 h = seconds / 3600;
        const qint64 m = (seconds % 3600) / 60;
        return m == 0 ? hours(h) : tr("%1, %2").arg(hours(h), minutes(m));
    }
    if (seconds >= 60)
        return minutes(seconds / 60);
    return seconds == 1 ? tr("1 second") : tr("%1 seconds").arg(seconds);
}

QString TrackListSummary::summaryText(qint64 count, double totalSeconds)
{
    const QString songs = countText(count, Counted::songs);
    const QString duration = durationText(totalSeconds);
    return duration.isEmpty() ? songs : tr("%1, %2").arg(songs, duration);
}

} // namespace lirra
