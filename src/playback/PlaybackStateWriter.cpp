#include "PlaybackStateWriter.h"

#include "PersistedPlaybackState.h"
#include "api/LocalStorage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcStateWriter, "lirra.playback.PlaybackEngine.state")

namespace lirra {

PlaybackStateWriter::PlaybackStateWriter(QString settingsFile) : m_settingsFile(std::move(settingsFile))
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(5000);
}

PlaybackStateWriter::~PlaybackStateWriter()
{
    flush();
}

void PlaybackStateWriter::save(const QString &key, Snapshot snapshot)
{
    if (!std::isfinite(snapshot.positionSeconds))
        snapshot.positionSeconds = 0;
    QMutexLocker lock(&m_mutex);
    m_order.removeOne(key);
    m_order.append(key);
    m_pending.insert(key, std::move(snapshot));
    schedule();
}

void PlaybackStateWriter::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_order.removeOne(key);
    m_order.append(key);
    m_pending.insert(key, std::nullopt);
    schedule();
}

void PlaybackStateWriter::flush()
{
    m_pool.waitForDone();
}

void PlaybackStateWriter::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    m_pool.start([this] { drain(); });
}

void PlaybackStateWriter::drain()
{
    std::unique_ptr<LocalStorage> storage = m_settingsFile.isEmpty() ? std::make_unique<LocalStorage>()
                                                                    : std::make_unique<LocalStorage>(m_settingsFile);
    for (;;) {
        QString key;
        std::optional<Snapshot> request;
        {
            QMutexLocker lock(&m_mutex);
            if (m_order.isEmpty()) {
                m_scheduled = false;
                return;
            }
            key = m_order.takeFirst();
            request = m_pending.take(key);
        }
        if (!request) {
            storage->remove(key);
            continue;
        }
        try {
            // The PersistedPlaybackState form, encoded straight from the entries.
            QJsonArray tracks;
            for (const auto &e : std::as_const(request->entries))
                tracks.append(json::toValue(e.metadata()));
            QJsonObject state;
            state.insert(QLatin1String("tracks"), tracks);
            state.insert(QLatin1String("index"), json::toValue(request->index));
            state.insert(QLatin1String("positionSeconds"), json::toValue(request->positionSeconds));
            request.reset();
            storage->setData(key, json::serialize(state));
        } catch (const json::JsonError &e) {
            // The previous value stays.
            qCWarning(lcStateWriter) << "playback state not saved:" << e.message();
        }
    }
}

} // namespace lirra
