#pragma once

// The shared part of the list models the pages show (tiles, track rows): the session they act
// in, an index from item id to rows (one item may stand in a list more than once) and the
// session's favourite flags, so a flip shows on every row of the item at once. Rows are
// addressed by index from QML; every index is checked, and one outside the list does nothing.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class FavoritesState;
class UserContext;

class SessionListModel : public QAbstractListModel
{
    Q_OBJECT
    // The signed-in session (a UserContext); rows do nothing without one.
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit SessionListModel(QObject *parent = nullptr);

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    int count() const { return rowCount(); }
    // The rows that show the item, in order.
    QList<int> rowsOf(const QString &itemId) const { return m_rows.value(itemId); }

Q_SIGNALS:
    void userContextChanged();
    void countChanged();

protected:
    virtual QString itemIdAt(int row) const = 0;
    // The role that carries the favourite flag.
    virtual int favoriteRole() const = 0;
    // A new session: connect to its services (the base has connected the favourites).
    virtual void sessionChanged() {}

    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    FavoritesState *favorites() const;
    void notifyRowsOf(const QString &itemId, const QList<int> &roles);
    void notifyAllRows(const QList<int> &roles);
    // Call after rows were appended from `first`, or after any other change of the rows.
    void indexAppended(int first);
    void rebuildIndex();

private:
    QPointer<UserContext> m_userCtx;
    QMetaObject::Connection m_favoriteConnection;
    QHash<QString, QList<int>> m_rows;
};

} // namespace lirra
