#include "FavoritesItemViewModel.h"

#include "LibraryActions.h"
#include "LibraryMenus.h"

#include "session/UserContext.h"

namespace lirra {

FavoritesItemViewModel::FavoritesItemViewModel(QObject *parent)
    : QObject(parent)
{
}

UserContext *FavoritesItemViewModel::userContextObject() const
{
    return m_userCtx;
}

void FavoritesItemViewModel::setUserContextObject(UserContext *object)
{
    auto *ctx = qobject_cast<UserContext *>(object);
    if (m_userCtx == ctx)
        return;
    m_userCtx = ctx;
    Q_EMIT userContextChanged();
}

QVariantList FavoritesItemViewModel::menuEntries() const
{
    return toVariantList(favoritesTileMenu());
}

void FavoritesItemViewModel::trigger(const QString &action)
{
    if (m_userCtx)
        LibraryActions::favorites(*m_userCtx, action);
}

} // namespace lirra
