#pragma once

// One navigation stack of a main-window section: the route values pushed above the section's
// root page, oldest first. Views open a page by pushing a route; going back is the stack's own
// action (the RouterView shortens the path). A router is never saved: a new one starts at its
// root page.
//
// Pages left by going back stay reachable by going forward, as in a browser, until the next
// push starts a new history. The pages of an item the user deleted leave the history, back and
// forward alike (forget). Each page on the path has a key of its own, so the stack can tell a
// page that stayed from one that took its place.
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
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pathChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY pathChanged)

public:
    explicit Router(QObject *parent = nullptr);

    const QList<Route> &path() const { return m_path; }
    int depth() const { return int(m_path.size()); }
    bool canGoBack() const { return !m_path.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }

    // The one navigation operation of the views: appends one page (one change announced) and
    // forgets the pages ahead.
    void push(const Route &route);

    // For the RouterView's stack only: its back action writes the shortened path. The pages a
    // shortening removes can be gone forward to again; any other path forgets them.
    void setPath(const QList<Route> &path);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // Back to the root page at once (the section's entry chosen again); the pages left can be
    // gone forward to, as after going back step by step.
    Q_INVOKABLE void popToRoot();
    // The item is gone from the server: every page of it leaves the path and the pages ahead.
    // Announced as one change when any did.
    void forget(const QString &itemId);

    // The key of the page at `index` of the path; -1 outside it.
    Q_INVOKABLE int keyAt(int index) const;

    // For QML: the page at `index` of the path (0: the first page above the root) as
    // {component, title, subtitle, inlineTitle, arguments, route, key}; title and subtitle are
    // absent where the destination sets none, `route` carries the Route. Empty outside the path.
    Q_INVOKABLE QVariantMap destinationAt(int index) const;

Q_SIGNALS:
    void pathChanged();

private:
    struct Entry {
        Route route;
        int key;
    };
    int newKey() { return m_nextKey++; }

    QList<Route> m_path;
    QList<int> m_keys;       // one per page of the path
    QList<Entry> m_forward;  // the page to go forward to last
    int m_nextKey = 1;
};

// The server item a route's page shows (an album's, artist's, playlist's ... id); empty for the
// favourite songs and the category pages.
QString itemIdOf(const Route &route);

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
