#include "LibraryRowListModel.h"

namespace lirra {

LibraryRowListModel::LibraryRowListModel(QObject *parent) : QAbstractListModel(parent) {}

int LibraryRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryRowListModel::data(const QModelIndex &index, int role) const
{
    const Row *row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row->title;
    case IdRole:
        return row->id;
    case ImageUrlRole:
        return row->imageUrl;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryRowListModel::roleNames() const
{
    return {{IdRole, "itemId"}, {TitleRole, "title"}, {ImageUrlRole, "imageUrl"}};
}

const LibraryRowListModel::Row *LibraryRowListModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

int LibraryRowListModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return i;
    return -1;
}

QString LibraryRowListModel::idAt(int row) const
{
    const Row *r = rowAt(row);
    return r ? r->id : QString();
}

void LibraryRowListModel::setRows(QList<Row> rows)
{
    qsizetype keep = 0;
    const qsizetype common = std::min(rows.size(), m_rows.size());
    while (keep < common && m_rows.at(keep).id == rows.at(keep).id)
        ++keep;
    for (qsizetype i = 0; i < keep; ++i)
        m_rows[i] = rows.at(i);
    if (keep > 0)
        Q_EMIT dataChanged(index(0), index(int(keep) - 1));
    if (m_rows.size() > keep) {
        beginRemoveRows({}, int(keep), int(m_rows.size()) - 1);
        m_rows.resize(keep);
        endRemoveRows();
        Q_EMIT countChanged();
    }
    appendRows(rows.mid(keep));
}

void LibraryRowListModel::appendRows(QList<Row> rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
    Q_EMIT countChanged();
}

void LibraryRowListModel::removeAt(int row)
{
    if (!rowAt(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

} // namespace lirra
