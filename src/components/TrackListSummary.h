#pragma once

// The summary line under a track list: how many songs it holds and how long they play
// together ("12 songs, 48 minutes"). Durations come from each track's RunTimeTicks; tracks
// without one count as songs but add nothing.

#include "model/TrackMetadata.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace lirra {

class TrackListSummary
{
    Q_DECLARE_TR_FUNCTIONS(TrackListSummary)
public:
    // Seconds, summed in list order.
    static double totalDuration(const QList<TrackMetadata> &tracks);
    static double durationOf(const TrackMetadata &track);
    // Unit names spelled out, zero units left out, the remainder below the smallest unit shown
    // dropped: hours and minutes from an hour on, minutes from a minute on, else seconds;
    // empty under one second.
    static QString durationText(double totalSeconds);
    // "<n> songs, <duration>", or "<n> songs" when the duration text is empty.
    static QString summaryText(qint64 count, double totalSeconds);
};

} // namespace lirra
