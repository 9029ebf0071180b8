#pragma once

// The sidebar main page's state: its entries (Home, Downloads, then the Library section;
// Downloads alone while offline), one navigation stack (Router) per entry that keeps its path
// while another entry is shown, the toolbar items of the selected entry, the offline banner's
// Retry, the downloads display mode, the signed-in user's avatar and name, and the donation
// sheet. The selection reads the root's corrected destination and writes the user's choice
// back to the root unchanged. Whenever an entry comes on screen its router becomes the user
// context's current router, so pushes from outside the stacks land on the one the user sees.

#include "MainPageWrapperViewModel.h"
#include "NavItem.h"

#include "session/Router.h"
#include "session/UserContext.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class NavigationPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lirra::MainPageWrapperViewModel *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(QObject *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // Set from the "hasDonated" setting; hides the donate button.
    Q_PROPERTY(bool hasDonated READ hasDonated WRITE setHasDonated NOTIFY hasDonatedChanged)

    // The selected entry's raw value (the root's corrected destination).
    Q_PROPERTY(QString navItem READ navItemName NOTIFY navItemChanged)
    Q_PROPERTY(QString title READ currentTitle NOTIFY navItemChanged)
    // Top to bottom: {navItem, title, symbol} per entry; the section header as {header: title}.
    Q_PROPERTY(QVariantList sidebarEntries READ sidebarEntries NOTIFY isOfflineModeChanged)
    // The raw values of the entries, in sidebar order: one navigation stack each.
    Q_PROPERTY(QStringList sections READ sections NOTIFY isOfflineModeChanged)
    Q_PROPERTY(QObject *currentRouter READ currentRouterObject NOTIFY navItemChanged)

    Q_PROPERTY(bool showsDonateButton READ showsDonateButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsSearchButton READ showsSearchButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsDisplayModeMenu READ showsDisplayModeMenu NOTIFY toolbarChanged)

    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY isOfflineModeChanged)
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY isRetryingChanged)

    // "albums" or "playlists", stored under "downloads.displayMode".
    Q_PROPERTY(QString downloadsDisplayMode READ downloadsDisplayMode WRITE setDownloadsDisplayMode NOTIFY downloadsDisplayModeChanged)
    Q_PROPERTY(QString displayModeSymbol READ displayModeSymbol NOTIFY downloadsDisplayModeChanged)

    // Empty when the user has no image.
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY userContextChanged)
    // Empty when the user record has no name.
    Q_PROPERTY(QString userName READ userName NOTIFY userContextChanged)

    Q_PROPERTY(bool showingDonatePage READ showingDonatePage WRITE setShowingDonatePage NOTIFY showingDonatePageChanged)

public:
    static constexpr int AvatarSize = 64;

    explicit NavigationPageViewModel(QObject *parent = nullptr);
    ~NavigationPageViewModel() override;

    MainPageWrapperViewModel *root() const { return m_root; }
    void setRoot(MainPageWrapperViewModel *root);
    UserContext *userContext() const { return m_userContext; }
    QObject *userContextObject() const { return m_userContext; }
    void setUserContext(UserContext *context);
    void setUserContextObject(QObject *context) { setUserContext(qobject_cast<UserContext *>(context)); }
    bool hasDonated() const { return m_hasDonated; }
    void setHasDonated(bool value);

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

    // The entry's own stack, made on first use and kept for the page's lifetime.
    Router *routerFor(NavItem item);
    Q_INVOKABLE QObject *routerFor(const QString &navItem);
    Router *currentRouter() { return routerFor(navItem()); }
    QObject *currentRouterObject() { return currentRouter(); }

    bool showsDonateButton() const;
    bool showsSearchButton() const;
    bool showsDisplayModeMenu() const;
    // Ctrl+K and the Search button: opens the search sheet where the entry offers Search.
    Q_INVOKABLE bool openSearch();
    Q_INVOKABLE void toggleDonatePage() { setShowingDonatePage(!m_showingDonatePage); }

    bool isOfflineMode() const;
    bool isRetrying() const { return m_isRetrying; }
    // The banner's Retry: one reconnect at a time; the outcome shows through the application
    // context (a new main page online, the sign-in page, or this page unchanged).
    Q_INVOKABLE void retry();
    QCoro::Task<void> retryConnection();

    QString downloadsDisplayMode() const;
    void setDownloadsDisplayMode(const QString &mode);
    QString displayModeSymbol() const;

    QUrl avatarURL() const;
    QString userName() const;

    bool showingDonatePage() const { return m_showingDonatePage; }
    void setShowingDonatePage(bool shown);

Q_SIGNALS:
    void rootChanged();
    void userContextChanged();
    void hasDonatedChanged();
    void navItemChanged();
    void toolbarChanged();
    void isOfflineModeChanged();
    void isRetryingChanged();
    void downloadsDisplayModeChanged();
    void showingDonatePageChanged();

private:
    void selectionChanged();
    void watchAppContext();
    void showCurrentRouter();
    AppContext *appContext() const { return m_root ? m_root->appContext() : nullptr; }

    QPointer<MainPageWrapperViewModel> m_root;
    QPointer<UserContext> m_userContext;
    QPointer<AppContext> m_watchedContext;
    QHash<int, Router *> m_routers; // by NavItem
    bool m_hasDonated = false;
    bool m_isRetrying = false;
    bool m_showingDonatePage = false;
};

} // namespace lirra
