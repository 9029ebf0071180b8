#pragma once

// What the fetch of one page of songs hands its page's view model beside the paged loader (which
// only counts the entries): the songs of the page that arrived last, or the message of the
// failure. One fetch runs at a time, so the page that lands is the one held here.

#include "model/TrackMetadata.h"

#include <QList>
#include <QString>

namespace lirra {

struct SongPageArrival {
    QList<TrackMetadata> tracks;
    QString failure;
};

} // namespace lirra
