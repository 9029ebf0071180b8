#include "SessionListModel.h"

#include "FavoritesState.h"

#include "session/UserContext.h"

namespace lirra {

SessionListModel::SessionListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &SessionListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SessionListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SessionListModel::countChanged);
}

UserContext *SessionListModel::userContextObject() const
{
    return m_userCtx;
}

void SessionListModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

void SessionListModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    disconnect(m_favoriteConnection);
    m_userCtx = userCtx;
    if (FavoritesState *state = favorites()) {
        m_favoriteConnection = connect(state, &FavoritesState::favoriteChanged, this,
                                       [this](const QString &id, bool) { notifyRowsOf(id, {favoriteRole()}); });
    }
    sessionChanged();
    notifyAllRows({favoriteRole()});
    Q_EMIT userContextChanged();
}

FavoritesState *SessionListModel::favorites() const
{
    return FavoritesState::of(m_userCtx);
}

void SessionListModel::notifyRowsOf(const QString &itemId, const QList<int> &roles)
{
    for (int row : m_rows.value(itemId)) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i, roles);
    }
}

void SessionListModel::notifyAllRows(const QList<int> &roles)
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), roles);
}

void SessionListModel::indexAppended(int first)
{
    for (int row = first; row < rowCount(); ++row) {
        const QString id = itemIdAt(row);
        if (!id.isEmpty())
            m_rows[id].append(row);
    }
}

void SessionListModel::rebuildIndex()
{
    m_rows.clear();
    indexAppended(0);
}

} // namespace lirra
