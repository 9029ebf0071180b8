#pragma once

// The saved playback state of one server and user: the queue's tracks, the current position in
// it and the playing time. Stored as JSON through LocalStorage under
// LocalStorage::playbackStateKey(serverURL, userId).

#include "api/Json.h"
#include "model/TrackMetadata.h"

#include <QList>

namespace lirra {

struct PersistedPlaybackState {
    QList<TrackMetadata> tracks;
    qint64 index = 0;
    double positionSeconds = 0;

    static const json::Fields<PersistedPlaybackState> &jsonFields();
};

} // namespace lirra
