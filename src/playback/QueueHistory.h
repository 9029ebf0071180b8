#pragma once

// The archive of replaced play queues, per server and user, newest first, at most 100. The
// summaries live in memory and in "index.json"; each archived queue's tracks are in a file of
// their own, read only when that queue is restored. All file work runs on one background
// thread in the order it was asked for; the main thread only changes the list and schedules.

#include "PlaybackSeams.h"
#include "platform/worker/Worker.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace lirra {

class QueueHistory : public QObject, public QueueHistoryStore
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    struct Entry {
        QUuid id;
        QDateTime date;
        TrackMetadata track; // the entry that was playing
        qint64 index = 0;
        double positionSeconds = 0;
        qint64 trackCount = 0;
        QString contentsDigest; // SHA-256 of the sorted track ids, lower-case hex

        bool operator==(const Entry &other) const;
        // The id as the stored form: upper-case text without braces.
        QString idText() const;
    };

    static constexpr int kMaximumEntries = 100;

    explicit QueueHistory(QObject *parent = nullptr);
    ~QueueHistory() override; // waits for the file work asked so far

    // The folder of a server and user: "QueueHistory" in the application-data folder, then the
    // digest of the server address's complete text, "." and the user id. Nothing when the
    // system has no such folder.
    static std::optional<QString> directoryURL(const QUrl &serverURL, const QString &userId);
    // SHA-256 of the track ids in ascending order joined by line feeds: a queue and its shuffled
    // form have the same digest.
    static QString contentsDigest(const QList<TrackMetadata> &tracks);
    static QString contentsDigest(const QList<std::shared_ptr<const TrackMetadata>> &tracks);
    static QString trackFileName(const QUuid &id); // "<ID>.json"

    // Points the history at a folder and loads its index (waiting for earlier file work).
    void setDirectory(const QString &folder);
    std::optional<QString> directory() const { return m_directory; }
    const QList<Entry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // ---- QueueHistoryStore -------------------------------------------------------------------
    void setAccount(const QUrl &serverURL, const QString &userId) override;
    // Archives a replaced queue. Either form serves the engine's seam: shared tracks are only
    // read (also from the file thread), plain ones are shared first.
    void record(const QList<std::shared_ptr<const TrackMetadata>> &tracks, qint64 index, double positionSeconds);
    void record(const QList<TrackMetadata> &tracks, qint64 index, double positionSeconds);
    void remove(const QUuid &id) override;
    // Nothing when the file is missing or does not decode. A file that exists but cannot be
    // read throws QueueHistoryReadError (the disk may come back: the caller keeps the entry).
    QCoro::Task<std::optional<QList<TrackMetadata>>> tracks(QUuid id) override;

    // Blocks until the file work asked so far is done (tests, benches, shutdown).
    void waitForFileWork();

Q_SIGNALS:
    void entriesChanged();

private:
    void schedule(std::function<void()> job);
    void archiveFailed(const QString &folder, const QString &message);
    void setEntries(QList<Entry> entries);

    WorkerThread m_io{QStringLiteral("com.orvane-works.lirra-player.queue-history")}; // jobs run one after another, in order
    QList<Entry> m_entries;
    std::optional<QString> m_directory;
    QString m_failureLoggedFor; // a folder that cannot be written is reported once
};

// A track file that exists but cannot be read.
class QueueHistoryReadError : public lirra::Error
{
public:
    explicit QueueHistoryReadError(QString message) : lirra::Error(std::move(message)) {}
};

} // namespace lirra
