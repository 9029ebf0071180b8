#pragma once

// The tab-bar main page's state: its tabs (Home, the stored middle tabs in their stored order,
// Downloads; Downloads alone while offline), each tab's toolbar (the donate button on Home
// until a donation was found, the search button on Home and the middle tabs, nothing on
// Downloads), the offline banner's Retry, the donation sheet, and the hand-over between the
// full-screen player and the now-playing sheet when the narrow-layout flag changes. The page
// is built but never chosen here: the narrow-layout flag is always off on this platform.

#include "MainPageWrapperViewModel.h"
#include "NavItem.h"

#include "model/SettingsValues.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QHash>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class CompactNavigationPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lirra::MainPageWrapperViewModel *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(QObject *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(bool hasDonated READ hasDonated WRITE setHasDonated NOTIFY hasDonatedChanged)
    Q_PROPERTY(bool isNarrow READ isNarrow WRITE setIsNarrow NOTIFY isNarrowChanged)

    // [{navItem, title, symbol, page, toolbar: "home" | "middle" | "downloads"}] in tab order.
    Q_PROPERTY(QVariantList tabs READ tabRows NOTIFY tabsChanged)
    // The selected tab (the root's corrected destination); writing it stores the user's choice.
    Q_PROPERTY(QString navItem READ navItemName WRITE setNavItemName NOTIFY navItemChanged)
    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY tabsChanged)
    Q_PROPERTY(bool showsDonateButton READ showsDonateButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsSearchButton READ showsSearchButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY isRetryingChanged)
    Q_PROPERTY(bool showingDonatePage READ showingDonatePage WRITE setShowingDonatePage NOTIFY showingDonatePageChanged)
    Q_PROPERTY(bool showingMiniPlayer READ showingMiniPlayer WRITE setShowingMiniPlayer NOTIFY showingMiniPlayerChanged)
    // The full-screen player overlay: asked for by the user context and not in the narrow layout.
    Q_PROPERTY(bool showsFullscreenPlayer READ showsFullscreenPlayer NOTIFY showsFullscreenPlayerChanged)

public:
    struct Tab {
        NavItem navItem;
        QString title;
        QString symbol;
        QString page;    // root page component of the tab's stack
        QString toolbar; // "home", "middle", "downloads"
    };
    static QList<Tab> tabs(bool offline, const CompactMiddleTabsSelection &middleTabs);

    explicit CompactNavigationPageViewModel(QObject *parent = nullptr);
    ~CompactNavigationPageViewModel() override;

    // Each tab's own navigation stack, made on first use and kept while the page lives.
    Q_INVOKABLE QObject *routerFor(const QString &navItem);

    MainPageWrapperViewModel *root() const { return m_root; }
    void setRoot(MainPageWrapperViewModel *root);
    UserContext *userContext() const { return m_userContext; }
    QObject *userContextObject() const { return m_userContext; }
    void setUserContextObject(QObject *context);
    bool hasDonated() const { return m_hasDonated; }
    void setHasDonated(bool value);
    bool isNarrow() const { return m_isNarrow; }
    // A change runs the hand-over between the full-screen player and the now-playing sheet.
    void setIsNarrow(bool value);

    QList<Tab> tabs() const;
    QVariantList tabRows() const;
    QString navItemName() const;
    void setNavItemName(const QString &name);
    bool isOfflineMode() const;
    bool showsDonateButton() const;
    bool showsSearchButton() const;
    bool isRetrying() const { return m_isRetrying; }
    bool showingDonatePage() const { return m_showingDonatePage; }
    void setShowingDonatePage(bool shown);
    bool showingMiniPlayer() const { return m_showingMiniPlayer; }
    void setShowingMiniPlayer(bool shown);
    bool showsFullscreenPlayer() const;

    Q_INVOKABLE void toggleDonatePage() { setShowingDonatePage(!m_showingDonatePage); }
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void retry();
    QCoro::Task<void> retryConnection();

Q_SIGNALS:
    void rootChanged();
    void userContextChanged();
    void hasDonatedChanged();
    void isNarrowChanged();
    void tabsChanged();
    void navItemChanged();
    void toolbarChanged();
    void isRetryingChanged();
    void showingDonatePageChanged();
    void showingMiniPlayerChanged();
    void showsFullscreenPlayerChanged();

private:
    AppContext *appContext() const { return m_root ? m_root->appContext() : nullptr; }
    void watchAppContext();
    void showCurrentRouter();

    QPointer<MainPageWrapperViewModel> m_root;
    QPointer<AppContext> m_watchedContext;
    QPointer<UserContext> m_userContext;
    QHash<int, Router *> m_routers;
    bool m_hasDonated = false;
    bool m_isNarrow = false;
    bool m_isRetrying = false;
    bool m_showingDonatePage = false;
    bool m_showingMiniPlayer = false;
};

} // namespace lirra
