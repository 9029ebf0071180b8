#pragma once

// The two questions the downloaded library views ask the offline store. The store implements
// this; the views never touch the server.

#include "DownloadRecords.h"

#include <QCoroTask>

namespace lirra {

class DownloadedLibrarySource
{
public:
    virtual ~DownloadedLibrarySource() = default;

    // The records of these track ids, in this order; ids without a record are left out.
    virtual QCoro::Task<QList<DownloadedTrack>> downloadedTracks(QStringList trackIds) = 0;
    // The stored artwork file of an album, only when that file exists.
    virtual QCoro::Task<std::optional<QUrl>> artworkURL(QString albumId) = 0;
};

} // namespace lirra
