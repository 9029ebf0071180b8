#pragma once

// The rows of the playlist editor: one per playlist entry, in playlist order, each with the
// entry id the server gave it (a song the playlist holds twice is two rows; a server whose entry
// ids name the song gives both one id, so the views address rows by position). The editor moves
// and removes rows here as the user edits; the server hears of it only when the editor saves.
// An entry without an entry id cannot be addressed on the server, so it stays where it is.

#include "model/TrackMetadata.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PlaylistEntryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from the playlist editor")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TrackIdRole,
        TitleRole,  // the song's name, or "Unknown"
        ArtistRole, // the first artist, or "Unknown"
        CanEditRole, // the entry has an entry id: it can be moved and removed
    };
    Q_ENUM(Role)

    explicit PlaylistEntryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<TrackMetadata> &entries() const { return m_entries; }
    // The entry id of the row; empty for a row without one or outside the list.
    Q_INVOKABLE QString entryIdAt(int row) const;
    // The row of the entry, or -1.
    Q_INVOKABLE int rowOf(const QString &entryId) const;
    bool canEdit(int row) const { return !entryIdAt(row).isEmpty(); }

    void setEntries(QList<TrackMetadata> entries);
    // Puts the row at `to` (a position of the list after the move).
    bool moveRow(int from, int to);
    bool removeRowAt(int row);

Q_SIGNALS:
    void countChanged();

private:
    QList<TrackMetadata> m_entries;
};

} // namespace lirra
