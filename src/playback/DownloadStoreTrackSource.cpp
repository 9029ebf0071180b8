#include "DownloadStoreTrackSource.h"

#include "downloads/JellyfinDownloadManager.h"

namespace lirra {

DownloadStoreTrackSource::DownloadStoreTrackSource(JellyfinDownloadManager *store) : m_store(store) {}

QCoro::Task<std::optional<QUrl>> DownloadStoreTrackSource::localFileURL(QString trackId)
{
    if (!m_store)
        co_return std::nullopt;
    try {
        co_return m_store->localFileURL(trackId);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

} // namespace lirra
