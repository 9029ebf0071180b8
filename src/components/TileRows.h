#pragma once

// A grid of tiles drawn as a list of rows, so the list view can recycle whole rows while it
// scrolls (Qt 6.4's GridView recycles nothing: every tile coming into view is built anew).
//   TileRows      the rows of a tile model in `columns` columns (the last one may be short),
//                 and the current tile, kept on its item as tiles come and go as a view keeps
//                 its current item. Rows are only ever added or taken at the end and carry
//                 no data: row i's first tile is i * columns, its tiles are its TileRowSlice's.
//   TileRowSlice  the `size` tiles of the source from `first`: the source's roles, its
//                 changes passed on. A new `first` or `size` changes the rows in place (the
//                 tiles drawn for them are kept and shown the new rows); only a new source
//                 starts the slice over.

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class TileRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    // The current tile (a source row), -1 for none. The first tile becomes current when an
    // empty source fills; it follows its tile when tiles before it come or go, and stays in
    // the list when its own tile goes.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    // The row of the current tile, -1 for none.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentChanged)

public:
    explicit TileRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    int current() const { return m_current; }
    void setCurrent(int current);
    int currentRow() const { return m_current < 0 ? -1 : m_current / m_columns; }

Q_SIGNALS:
    void sourceChanged();
    void columnsChanged();
    void currentChanged();

private:
    int rowsFor(int tiles) const { return (tiles + m_columns - 1) / m_columns; }
    int sourceCount() const;
    // Adds or takes rows at the end for `tiles` tiles.
    void resize(int tiles);
    void inserted(const QModelIndex &parent, int first, int last);
    void removed(const QModelIndex &parent, int first, int last);
    void moved(int first, int last, int to);
    void reset();
    void putCurrent(int current);

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_columns = 1;
    int m_tiles = 0; // the tile count the rows stand for
    int m_current = -1;
};

class TileRowSlice : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY firstChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit TileRowSlice(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int first() const { return m_first; }
    void setFirst(int first);
    int size() const { return m_size; }
    void setSize(int size);

Q_SIGNALS:
    void sourceChanged();
    void firstChanged();
    void sizeChanged();

private:
    int wanted() const;
    // Brings the rows to what the source shows from `first`: the rows kept from the source row
    // `changedFrom` on are told they changed, rows are added or taken at the end.
    void refresh(int changedFrom);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_first = 0;
    int m_size = 1;
    int m_count = 0; // the rows shown
};

} // namespace lirra
