#pragma once

// The sidebar main page's state: its entries (Home, Downloads, then the Library section;
// Downloads alone while offline), one navigation stack (Router) per entry that keeps its path
// while another entry is shown, the toolbar items of the selected entry, the offline banner's
// Retry, the downloads display mode, the signed-in user's avatar and name, and the donation
// sheet. The selection reads the root's corrected destination and writes the user's choice
// back to the root unchanged. Whenever an entry comes on screen its router becomes the user
// context's current router, so pushes from outside the stacks land on the one the user sees.

#include "NavigationPageBase.h"

#include <QUrl>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("session/Router.h")

namespace lirra {

class NavigationPageViewModel : public lirra::NavigationPageBase
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lirra::MainPageWrapperViewModel *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)

    // The selected entry's raw value (the root's corrected destination).
    Q_PROPERTY(QString navItem READ navItemName NOTIFY navItemChanged)
    Q_PROPERTY(QString title READ currentTitle NOTIFY navItemChanged)
    // Top to bottom: {navItem, title, symbol} per entry; the section header as {header: title}.
    Q_PROPERTY(QVariantList sidebarEntries READ sidebarEntries NOTIFY isOfflineModeChanged)
    // The raw values of the entries, in sidebar order: one navigation stack each.
    Q_PROPERTY(QStringList sections READ sections NOTIFY isOfflineModeChanged)
    Q_PROPERTY(lirra::Router *currentRouter READ currentRouterObject NOTIFY navItemChanged)

    Q_PROPERTY(bool showsDonateButton READ showsDonateButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsSearchButton READ showsSearchButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsDisplayModeMenu READ showsDisplayModeMenu NOTIFY toolbarChanged)

    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY isOfflineModeChanged)

    // "albums" or "playlists", stored under "downloads.displayMode".
    Q_PROPERTY(QString downloadsDisplayMode READ downloadsDisplayMode WRITE setDownloadsDisplayMode NOTIFY downloadsDisplayModeChanged)
    Q_PROPERTY(QString displayModeSymbol READ displayModeSymbol NOTIFY downloadsDisplayModeChanged)

    // Empty when the user has no image.
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY userContextChanged)
    // Empty when the user record has no name.
    Q_PROPERTY(QString userName READ userName NOTIFY userContextChanged)

public:
    static constexpr int AvatarSize = 64;

    explicit NavigationPageViewModel(QObject *parent = nullptr);

    void setRoot(MainPageWrapperViewModel *root);
    void setUserContext(UserContext *context);
    void setUserContextObject(UserContext *context) { setUserContext(qobject_cast<UserContext *>(context)); }

    // The entries the sidebar offers, in its order.
    QList<NavItem> sidebarItems() const;
    QVariantList sidebarEntries() const;
    QStringList sections() const;
    // The QML component of an entry's root page and its title, by raw value.
    Q_INVOKABLE QString rootPageFor(const QString &navItem) const;
    Q_INVOKABLE QString titleFor(const QString &navItem) const;

    NavItem navItem() const;
    QString navItemName() const { return rawValue(navItem()); }
    QString currentTitle() const { return title(navItem()); }
    // The user picks an entry (stored as chosen; the selection shows it corrected).
    void select(NavItem item);
    Q_INVOKABLE void select(const QString &navItem);

    Router *currentRouter() { return routerFor(navItem()); }
    Router *currentRouterObject() { return currentRouter(); }

    bool showsDonateButton() const;
    bool showsSearchButton() const;
    bool showsDisplayModeMenu() const;
    // Ctrl+K and the Search button: opens the search sheet where the entry offers Search.
    Q_INVOKABLE bool openSearch();

    QString downloadsDisplayMode() const;
    void setDownloadsDisplayMode(const QString &mode);
    QString displayModeSymbol() const;

    QUrl avatarURL() const;
    QString userName() const;

Q_SIGNALS:
    void rootChanged();
    void userContextChanged();
    void navItemChanged();
    void isOfflineModeChanged();
    void downloadsDisplayModeChanged();

private:
    void selectionChanged();
    void watchAppContext();
    void showCurrentRouter();

    QPointer<AppContext> m_watchedContext;
};

} // namespace lirra
