#pragma once

// The signed-in root's choices: which main page layout shows (the sidebar one on this
// platform, since the narrow-layout flag is always off), the destination the user chose last,
// and that destination corrected for the layout in use. The stored choice is kept as the user
// made it; only what the layouts read is corrected, on every read.

#include "NavItem.h"

#include "model/SettingsValues.h"
#include "session/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class MainPageWrapperViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lirra::AppContext *appContext READ appContext WRITE setAppContextObject NOTIFY appContextChanged)
    Q_PROPERTY(bool isNarrow READ isNarrow CONSTANT)
    Q_PROPERTY(bool usesTabBarLayout READ usesTabBarLayout CONSTANT)
    // The raw value of the user's last choice; written unchanged.
    Q_PROPERTY(QString navItem READ navItemName WRITE setNavItemName NOTIFY navItemChanged)
    // What each layout shows for it.
    Q_PROPERTY(QString sidebarNavItem READ sidebarNavItemName NOTIFY navItemChanged)
    Q_PROPERTY(QString compactNavItem READ compactNavItemName NOTIFY navItemChanged)

public:
    explicit MainPageWrapperViewModel(QObject *parent = nullptr);

    // The narrow-layout flag of this platform: always off.
    static constexpr bool isNarrowLayout = false;

    // Offline: downloads; library (which has no sidebar tab): albums; else the item itself.
    static NavItem sidebarNavItem(NavItem stored, bool offline);
    // Offline: downloads; else the item when the tab bar has it (home, downloads, the middle
    // tabs in their stored order), else library when that is a middle tab, else home.
    static NavItem compactNavItem(NavItem stored, bool offline, const CompactMiddleTabsSelection &middleTabs);

    AppContext *appContext() const { return m_appContext; }
    void setAppContext(AppContext *context);
    void setAppContextObject(AppContext *context) { setAppContext(qobject_cast<AppContext *>(context)); }
    bool isNarrow() const { return isNarrowLayout; }
    bool usesTabBarLayout() const { return isNarrow(); }

    NavItem navItem() const { return m_navItem; }
    void setNavItem(NavItem item);
    NavItem sidebarNavItem() const;
    NavItem compactNavItem() const;

    QString navItemName() const { return rawValue(m_navItem); }
    // A text that names no destination is ignored.
    void setNavItemName(const QString &name);
    QString sidebarNavItemName() const { return rawValue(sidebarNavItem()); }
    QString compactNavItemName() const { return rawValue(compactNavItem()); }

Q_SIGNALS:
    void appContextChanged();
    // The stored choice or anything its corrections depend on changed.
    void navItemChanged();

private:
    bool isOffline() const;

    QPointer<AppContext> m_appContext;
    NavItem m_navItem = NavItem::home;
};

} // namespace lirra
