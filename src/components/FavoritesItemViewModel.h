#pragma once

// The favourites tile of the playlists page: the user's favourite songs of the library, fetched
// afresh for every action. Play, Play Next and Play Later use the 100 most recently added
// favourites; Shuffle asks the server for 100 in random order; Download hands up to 1000 to
// the store.

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class FavoritesItemViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)

public:
    explicit FavoritesItemViewModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    Q_INVOKABLE QVariantList menuEntries() const;
    // "play", "shuffle", "playNext", "playLater", "download".
    Q_INVOKABLE void trigger(const QString &action);

Q_SIGNALS:
    void userContextChanged();

private:
    QPointer<UserContext> m_userCtx;
};

} // namespace lirra
