#pragma once

// The tab-bar main page's state: its tabs (Home, the stored middle tabs in their stored order,
// Downloads; Downloads alone while offline), each tab's toolbar (the donate button on Home
// until a donation was found, the search button on Home and the middle tabs, nothing on
// Downloads), the offline banner's Retry, the donation sheet, and the hand-over between the
// full-screen player and the now-playing sheet when the narrow-layout flag changes. The page
// is built but never chosen here: the narrow-layout flag is always off on this platform.

#include "NavigationPageBase.h"

#include "model/SettingsValues.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class CompactNavigationPageViewModel : public lirra::NavigationPageBase
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lirra::MainPageWrapperViewModel *root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(bool isNarrow READ isNarrow WRITE setIsNarrow NOTIFY isNarrowChanged)

    // [{navItem, title, symbol, page, toolbar: "home" | "middle" | "downloads"}] in tab order.
    Q_PROPERTY(QVariantList tabs READ tabRows NOTIFY tabsChanged)
    // The selected tab (the root's corrected destination); writing it stores the user's choice.
    Q_PROPERTY(QString navItem READ navItemName WRITE setNavItemName NOTIFY navItemChanged)
    Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY tabsChanged)
    Q_PROPERTY(bool showsDonateButton READ showsDonateButton NOTIFY toolbarChanged)
    Q_PROPERTY(bool showsSearchButton READ showsSearchButton NOTIFY toolbarChanged)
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

    void setRoot(MainPageWrapperViewModel *root);
    void setUserContextObject(UserContext *context);
    bool isNarrow() const { return m_isNarrow; }
    // A change runs the hand-over between the full-screen player and the now-playing sheet.
    void setIsNarrow(bool value);

    QList<Tab> tabs() const;
    QVariantList tabRows() const;
    QString navItemName() const;
    void setNavItemName(const QString &name);
    bool showsDonateButton() const;
    bool showsSearchButton() const;
    bool showingMiniPlayer() const { return m_showingMiniPlayer; }
    void setShowingMiniPlayer(bool shown);
    bool showsFullscreenPlayer() const;

    Q_INVOKABLE void openSearch();

Q_SIGNALS:
    void rootChanged();
    void userContextChanged();
    void isNarrowChanged();
    void tabsChanged();
    void navItemChanged();
    void showingMiniPlayerChanged();
    void showsFullscreenPlayerChanged();

private:
    void watchAppContext();
    void showCurrentRouter();

    QPointer<AppContext> m_watchedContext;
    bool m_isNarrow = false;
    bool m_showingMiniPlayer = false;
};

} // namespace lirra
