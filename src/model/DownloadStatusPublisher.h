#pragma once

#include "DownloadStatus.h"

#include <QObject>

namespace lirra {

// The channel on which the download store announces status changes. Subscribers connect to
// statusPublished and keep the pairs of the track they show. Every pair reaches them on the main
// thread: published there it is delivered before publish() returns; published on another thread
// it is queued to the main thread, and pairs from one thread arrive in the order they were
// published. Nothing is replayed, merged or dropped.
class DownloadStatusPublisher : public QObject
{
    Q_OBJECT
public:
    explicit DownloadStatusPublisher(QObject *parent = nullptr);

    // Any thread.
    void publish(const QString &trackId, const DownloadStatus &status);

Q_SIGNALS:
    void statusPublished(const QString &trackId, const lirra::DownloadStatus &status);
};

} // namespace lirra
