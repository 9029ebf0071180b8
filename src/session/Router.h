#pragma once

// One navigation stack of a main-window section: the route values pushed above the section's
// root page, oldest first. Views open a page by pushing a route; going back is the stack's own
// action (the RouterView shortens the path). A router is never saved: a new one starts at its
// root page.
//
// destinationFor() is the table from route value to the page the stack shows: the QML component
// name, the values the page is built with and its navigation title.

#include "Routes.h"

#include "api/ItemRecords.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace lirra {

class UserContext;

class Router : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)

public:
    explicit Router(QObject *parent = nullptr);

    const QList<Route> &path() const { return m_path; }
    int depth() const { return int(m_path.size()); }

    // The one navigation operation of the views: appends one page (one change announced).
    void push(const Route &route);

    // For the RouterView's stack only: its back action writes the shortened path.
    void setPath(const QList<Route> &path);
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void pathChanged();

private:
    QList<Route> m_path;
};

// Pushes on the context's current router; nothing when there is none yet (no section has come
// on screen) or the context is gone.
void pushToCurrentRouter(UserContext *userCtx, const Route &route);

// The page a route opens.
struct Destination {
    QString component;               // the QML component ("AlbumDetailPage", "PlayListPage", ...)
    Route route;                     // the value the page is built from
    QVariantMap arguments;           // further construction values, by parameter name
    std::optional<QString> title;    // navigation title; nothing: the page sets its own
    std::optional<QString> subtitle; // navigation subtitle
    bool inlineTitle = false;        // category pages show their title in the compact mode
};

// Titles are looked up in the current translation when the destination is built.
Destination destinationFor(const Route &route);

// One page of a PlayListPage, from a start index.
using PlaylistPageLoader = std::function<QCoro::Task<BaseItemDtoQueryResult>(qint64 startIndex)>;

// The favourites of the context's library, 100 from the start index, in the server's order; the
// playlist's entries, 100 from the start index. Each call reads the context's client (and
// library) at that moment; the client's error is passed on unchanged. A call after the
// context is gone throws SessionEndedError.
PlaylistPageLoader favoritesLoader(QPointer<UserContext> userCtx);
PlaylistPageLoader playlistLoader(QPointer<UserContext> userCtx, PlaylistMetadata playlist);

class SessionEndedError : public Error
{
public:
    SessionEndedError();
};

} // namespace lirra
