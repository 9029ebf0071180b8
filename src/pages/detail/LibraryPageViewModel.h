#pragma once

// The library overview of the compact layout: six category rows (Artists, Albums, Songs,
// Playlists, Collections, Genres) and the 100 albums added last, newest first. The first
// appearance loads once (loadIfIdle); only a refresh loads again. A failed load keeps the
// albums shown before and says why in `errorText`. Coroutines check the view model after
// every wait.

#include "api/HTTPClient.h"
#include "components/TileListModel.h"
#include "model/AlbumMetadata.h"
#include "session/Routes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class LibraryPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(lirra::TileListModel *recentAlbums READ recentAlbums CONSTANT)
    // [{title, systemImage, route}] in page order.
    Q_PROPERTY(QVariantList categories READ categoryList CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    enum class State { idle, loading, error, success };
    Q_ENUM(State)
    static constexpr int albumLimit = 100;

    struct LibraryCategory {
        QString title;
        QString systemImage;
        LibraryCategoryRoute route;
    };
    // Built once, in page order.
    static const QList<LibraryCategory> &categories();

    explicit LibraryPageViewModel(QObject *parent = nullptr);
    ~LibraryPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    State state() const { return m_state; }
    TileListModel *recentAlbums() { return &m_tiles; }
    const QList<AlbumMetadata> &recentAlbumValues() const { return m_albums; }
    QVariantList categoryList() const;
    QString errorText() const { return m_errorText; }

    // Appearance: a load only while nothing was asked yet.
    Q_INVOKABLE void loadIfIdle();
    // Refresh.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadAndWait();
    Q_INVOKABLE void openCategory(int index);
    Q_INVOKABLE void openAlbum(int row);

    static QueryItems albumQuery(const QString &libraryId);

Q_SIGNALS:
    void userContextChanged();
    void stateChanged();

private:
    QCoro::Task<void> run();
    void setState(State state);

    QPointer<UserContext> m_userCtx;
    State m_state = State::idle;
    QList<AlbumMetadata> m_albums;
    TileListModel m_tiles;
    QString m_errorText;
};

} // namespace lirra
