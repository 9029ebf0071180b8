#pragma once

// The downloads page: the downloaded albums (newest download first) or the downloaded
// playlists (newest first), as the stored "downloads.displayMode" says; the main page's menu
// writes the same key, so both stay in step. The lists come from the store's index and follow
// every change of it; nothing asks the server. Opening a tile pushes the offline album or
// playlist page on the current router.

#include "OfflineTileListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;
class StoredSettings;

class DownloadedViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // "albums" or "playlists".
    Q_PROPERTY(QString displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged)
    Q_PROPERTY(lirra::OfflineTileListModel *albums READ albums CONSTANT)
    Q_PROPERTY(lirra::OfflineTileListModel *playlists READ playlists CONSTANT)
    // The list of the display mode.
    Q_PROPERTY(lirra::OfflineTileListModel *tiles READ tiles NOTIFY displayModeChanged)

public:
    explicit DownloadedViewModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    UserContext *userContext() const { return m_userCtx; }

    QString displayMode() const;
    void setDisplayMode(const QString &mode);
    OfflineTileListModel *albums() const { return m_albums; }
    OfflineTileListModel *playlists() const { return m_playlists; }
    OfflineTileListModel *tiles() const;

    // Reads the index again.
    Q_INVOKABLE void reload();
    // Pushes the page of the tile at `row` of the shown list.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void userContextChanged();
    void displayModeChanged();

private:
    StoredSettings *settings() const;

    QPointer<UserContext> m_userCtx;
    OfflineTileListModel *m_albums;
    OfflineTileListModel *m_playlists;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace lirra
