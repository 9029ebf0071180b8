#pragma once

// The offline download store as the engine's source of downloaded files.

#include "PlaybackSeams.h"

#include <QPointer>

namespace lirra {

class JellyfinDownloadManager;

class DownloadStoreTrackSource : public LocalTrackSource
{
public:
    explicit DownloadStoreTrackSource(JellyfinDownloadManager *store);
    // The downloaded original file or stream package; nothing when the track has no usable
    // download (no record, or its file is gone) or the store is gone.
    QCoro::Task<std::optional<QUrl>> localFileURL(QString trackId) override;

private:
    QPointer<JellyfinDownloadManager> m_store;
};

} // namespace lirra
