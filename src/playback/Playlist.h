#pragma once

// The play queue: entries of a track and an entry id of their own, and the position of the entry
// that plays now. The same track may stand in the queue more than once, each time with its own
// id; views key their rows by the id, reports send it as the play session id, and the current
// position is found again by it after the queue is rearranged. Tracks are compared by their
// server item id only.
//
// Offsets of move/remove count the up-next part (the entries after the current one) from 0.
// Offsets outside the up-next part are ignored; the queue never reads outside its list.

#include "model/TrackMetadata.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace lirra {

class Playlist
{
public:
    // A plain pair, cheap to copy: the track lives in one of the queue's stores (below), so
    // copying or snapshotting a long queue copies no track.
    struct Entry {
        const TrackMetadata *track = nullptr;
        QUuid id;
        size_t idHash = 0; // qHash of the item id: scans for a track stay inside this array

        const TrackMetadata &metadata() const { return *track; }
        const QString &itemId() const { return track->raw.Id; }
    };
    // The track lists the entries point into; whoever keeps a copy of the entries beyond the
    // queue's life keeps these too.
    using Store = std::shared_ptr<const QList<TrackMetadata>>;

    // One up-next row for the queue views; identified by `id`.
    struct UpNextEntry {
        QUuid id;
        TrackMetadata track;
    };

    // One entry per track, each with a fresh id; `startIndex` is taken as given (callers pass a
    // position of the list).
    Playlist(const QList<TrackMetadata> &tracks, qint64 startIndex);
    // The tracks in the given order of their positions in `tracks` (a shuffle); positions
    // outside the list are skipped.
    Playlist(const QList<TrackMetadata> &tracks, const QList<qsizetype> &order, qint64 startIndex);

    const QList<Entry> &entries() const { return m_entries; }
    const QList<Store> &stores() const { return m_stores; }
    qsizetype size() const { return m_entries.size(); }
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    // Whether `index` names an entry.
    bool hasCurrent() const { return m_index >= 0 && m_index < m_entries.size(); }
    // The current entry; nothing when the index is outside the list.
    const Entry *current() const;
    bool isLast() const { return m_index == m_entries.size() - 1; }

    std::optional<TrackMetadata> nextTrack() const;
    // At least two entries, all with the same present AlbumId.
    bool isSingleAlbum() const;
    // The next entry's id as upper-case text, or nothing.
    std::optional<QString> nextEntryId() const;
    QList<TrackMetadata> upNextTracks() const;
    qsizetype upNextCount() const;
    QList<UpNextEntry> upNext() const;
    QList<TrackMetadata> allTracks() const;
    QList<std::shared_ptr<const TrackMetadata>> sharedTracks() const;
    QStringList trackIds() const;
    // The same server item ids in the same order.
    bool hasSameTracks(const Playlist &other) const;

    // Moves the up-next entries at `offsets` in front of the entry at `destination` (the count
    // of up-next entries means the end); they keep their relative order and their ids.
    void move(const QSet<int> &offsets, int destination);
    void remove(const QSet<int> &offsets);
    // Adds tracks after the current entry (atEnd false) or at the end. The current track and
    // repeats are dropped from `tracks`; entries elsewhere holding an incoming track are removed
    // first (played ones too), so a track added again moves instead of doubling.
    void insert(const QList<TrackMetadata> &tracks, bool atEnd);

    // The up-next offset of the entry with `id`, or nothing when it is not after the current one.
    std::optional<int> upNextOffset(const QUuid &id) const;

    // 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
    static QString idText(const QUuid &id);

private:
    QList<Entry> m_entries;
    QList<Store> m_stores;
    qint64 m_index = 0;
};

} // namespace lirra

Q_DECLARE_TYPEINFO(lirra::Playlist::Entry, Q_PRIMITIVE_TYPE);
