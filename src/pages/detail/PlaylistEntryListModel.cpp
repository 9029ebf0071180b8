#include "PlaylistEntryListModel.h"

#include "model/ModelText.h"

namespace lirra {

PlaylistEntryListModel::PlaylistEntryListModel(QObject *parent) : QAbstractListModel(parent) {}

int PlaylistEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TrackMetadata &t = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return t.raw.PlaylistItemId.value_or(QString());
    case TrackIdRole:
        return t.raw.Id;
    case Qt::DisplayRole:
    case TitleRole:
        return t.raw.Name.value_or(unknownLabel());
    case ArtistRole:
        return t.artistName();
    case CanEditRole:
        return canEdit(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistEntryListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},
            {TrackIdRole, "trackId"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {CanEditRole, "canEdit"}};
}

QString PlaylistEntryListModel::entryIdAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return m_entries.at(row).raw.PlaylistItemId.value_or(QString());
}

int PlaylistEntryListModel::rowOf(const QString &entryId) const
{
    if (entryId.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_entries.at(i).raw.PlaylistItemId == entryId)
            return i;
    }
    return -1;
}

void PlaylistEntryListModel::setEntries(QList<TrackMetadata> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    Q_EMIT countChanged();
}

bool PlaylistEntryListModel::moveRow(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return false;
    // beginMoveRows wants the row in front of which the moved row lands, counted before the move.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    m_entries.move(from, to);
    endMoveRows();
    return true;
}

bool PlaylistEntryListModel::removeRowAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
    return true;
}

} // namespace lirra
