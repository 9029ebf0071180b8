#include "TileRows.h"

#include <algorithm>

namespace lirra {

TileRows::TileRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TileRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowsFor(m_tiles);
}

QVariant TileRows::data(const QModelIndex &, int) const
{
    return {}; // a row is its index: its first tile is index * columns
}

int TileRows::sourceCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

void TileRows::setSource(QAbstractItemModel *source)
{
    if (m_source == source)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_source = source;
    m_tiles = sourceCount();
    endResetModel();
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this, &TileRows::inserted)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this, &TileRows::removed)
                      << connect(source, &QAbstractItemModel::rowsMoved, this,
                                 [this](const QModelIndex &from, int first, int last, const QModelIndex &to, int row) {
                                     if (!from.isValid() && !to.isValid())
                                         moved(first, last, row);
                                 })
                      << connect(source, &QAbstractItemModel::modelReset, this, &TileRows::reset)
                      << connect(source, &QAbstractItemModel::layoutChanged, this, &TileRows::reset)
                      << connect(source, &QObject::destroyed, this, [this] { setSource(nullptr); });
    }
    // A new list: its first tile is current (none when it is empty).
    putCurrent(m_tiles > 0 ? 0 : -1);
    Q_EMIT sourceChanged();
}

void TileRows::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    const int oldRow = currentRow();
    const int before = rowCount();
    const int after = (m_tiles + columns - 1) / columns;
    // Rows are added or taken at the end; the rows that stay show other tiles now (their
    // slices follow their first tile).
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_columns = columns;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_columns = columns;
        endRemoveRows();
    } else {
        m_columns = columns;
    }
    Q_EMIT columnsChanged();
    if (currentRow() != oldRow)
        Q_EMIT currentChanged();
}

void TileRows::setCurrent(int current)
{
    if (m_tiles == 0)
        current = -1;
    putCurrent(std::clamp(current, -1, m_tiles - 1));
}

void TileRows::putCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
}

void TileRows::resize(int tiles)
{
    const int before = rowsFor(m_tiles);
    const int after = rowsFor(tiles);
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_tiles = tiles;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_tiles = tiles;
        endRemoveRows();
    } else {
        m_tiles = tiles;
    }
}

void TileRows::inserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const bool wasEmpty = m_tiles == 0;
    resize(sourceCount());
    if (wasEmpty && m_current < 0)
        putCurrent(m_tiles > 0 ? 0 : -1);
    else if (m_current >= first)
        putCurrent(m_current + (last - first + 1));
}

void TileRows::removed(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    resize(sourceCount());
    if (m_current > last)
        putCurrent(m_current - (last - first + 1));
    else if (m_current >= first)
        putCurrent(m_tiles > 0 ? std::min(first, m_tiles - 1) : -1);
}

void TileRows::moved(int first, int last, int to)
{
    const int n = last - first + 1;
    int c = m_current;
    if (c >= first && c <= last)
        c = (to > last ? to - n : to) + (c - first);
    else if (to > last && c > last && c < to)
        c -= n;
    else if (to < first && c >= to && c < first)
        c += n;
    putCurrent(c);
}

void TileRows::reset()
{
    resize(sourceCount());
    putCurrent(m_tiles == 0 ? -1 : std::clamp(m_current, 0, m_tiles - 1));
}

TileRowSlice::TileRowSlice(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TileRowSlice::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant TileRowSlice::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_count)
        return {};
    return m_source->data(m_source->index(m_first + index.row(), 0), role);
}

QHash<int, QByteArray> TileRowSlice::roleNames() const
{
    return m_source ? m_source->roleNames() : QAbstractListModel::roleNames();
}

int TileRowSlice::wanted() const
{
    if (!m_source || m_first < 0)
        return 0;
    return std::clamp(m_source->rowCount() - m_first, 0, m_size);
}

void TileRowSlice::setSource(QAbstractItemModel *source)
{
    if (m_source == source)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // Another model's tiles: nothing drawn for the old one is kept.
    beginResetModel();
    m_source = source;
    m_count = wanted();
    endResetModel();
    if (source) {
        const auto from = [this](const QModelIndex &parent, int first) {
            if (!parent.isValid())
                refresh(first);
        };
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this, &TileRowSlice::sourceDataChanged)
                      << connect(source, &QAbstractItemModel::rowsInserted, this, from)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this, from)
                      << connect(source, &QAbstractItemModel::rowsMoved, this, [this] { refresh(0); })
                      << connect(source, &QAbstractItemModel::modelReset, this, [this] { refresh(0); })
                      << connect(source, &QAbstractItemModel::layoutChanged, this, [this] { refresh(0); })
                      << connect(source, &QObject::destroyed, this, [this] { setSource(nullptr); });
    }
    Q_EMIT sourceChanged();
}

void TileRowSlice::setFirst(int first)
{
    if (first == m_first)
        return;
    m_first = first;
    refresh(first);
    Q_EMIT firstChanged();
}

void TileRowSlice::setSize(int size)
{
    size = std::max(1, size);
    if (size == m_size)
        return;
    m_size = size;
    refresh(m_first + m_size);
    Q_EMIT sizeChanged();
}

void TileRowSlice::refresh(int changedFrom)
{
    const int count = wanted();
    if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    // The rows from the first source row that changed show other tiles now.
    const int from = std::max(0, changedFrom - m_first);
    if (from < m_count)
        Q_EMIT dataChanged(index(from), index(m_count - 1));
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }
}

void TileRowSlice::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (topLeft.parent().isValid())
        return;
    const int a = std::max(topLeft.row(), m_first);
    const int b = std::min(bottomRight.row(), m_first + m_count - 1);
    if (a <= b)
        Q_EMIT dataChanged(index(a - m_first), index(b - m_first), roles);
}

} // namespace lirra
