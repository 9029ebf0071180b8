#pragma once

// The rows of the plain library lists (album artists, collections, genres): id, name and the
// artwork address, keyed by item id. A first page over an old list keeps the leading rows that
// stay (updated in place) and replaces only the rest; further pages are appended as rows, so a
// view keeps its place while pages land.

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class LibraryRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, ImageUrlRole };
    Q_ENUM(Role)

    struct Row {
        QString id;
        QString title;   // the name or "Unknown"
        QUrl imageUrl;   // empty without artwork
    };

    explicit LibraryRowListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const Row *rowAt(int row) const;
    // The first row showing the item, or -1.
    Q_INVOKABLE int rowOf(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const;

    void setRows(QList<Row> rows);
    void appendRows(QList<Row> rows);
    void removeAt(int row);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace lirra
