#pragma once

// Writes saved playback states off the main thread, one key at a time and in the order asked:
// a save asked before a removal of the same key never lands after it. A save still waiting when
// a newer request for its key arrives is dropped (only the newest state matters), so a burst of
// queue edits encodes a long queue once, not once per edit.

#include "Playlist.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace lirra {

class PlaybackStateWriter
{
public:
    struct Snapshot {
        // The queue's entries as they were (an implicitly shared copy: taking it copies nothing).
        QList<Playlist::Entry> entries;
        QList<Playlist::Store> stores; // keep the entries' tracks alive
        qint64 index = 0;
        double positionSeconds = 0; // a non-finite time is stored as 0
    };

    // Empty: the application's standard settings; else a settings file in native format.
    explicit PlaybackStateWriter(QString settingsFile = {});
    ~PlaybackStateWriter(); // finishes what was asked

    void save(const QString &key, Snapshot snapshot);
    void remove(const QString &key);
    // Blocks until every request so far is written.
    void flush();

private:
    void schedule();
    void drain();

    QString m_settingsFile;
    QThreadPool m_pool;
    QMutex m_mutex;
    QList<QString> m_order;                          // keys with a pending request, oldest first
    QHash<QString, std::optional<Snapshot>> m_pending; // nothing: remove
    bool m_scheduled = false;
};

} // namespace lirra
