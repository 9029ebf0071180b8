#include "MainPageWrapperViewModel.h"

namespace lirra {

namespace {

NavItem navItemOf(CompactMiddleTab tab)
{
    switch (tab) {
    case CompactMiddleTab::library: return NavItem::library;
    case CompactMiddleTab::albums: return NavItem::albums;
    case CompactMiddleTab::artists: return NavItem::artists;
    case CompactMiddleTab::songs: return NavItem::songs;
    case CompactMiddleTab::playlists: return NavItem::playlists;
    case CompactMiddleTab::collections: return NavItem::collections;
    case CompactMiddleTab::genres: return NavItem::genres;
    }
    return NavItem::home;
}

} // namespace

MainPageWrapperViewModel::MainPageWrapperViewModel(QObject *parent) : QObject(parent) {}

NavItem MainPageWrapperViewModel::sidebarNavItem(NavItem stored, bool offline)
{
    if (offline)
        return NavItem::downloads;
    if (stored == NavItem::library)
        return NavItem::albums;
    return stored;
}

NavItem MainPageWrapperViewModel::compactNavItem(NavItem stored, bool offline, const CompactMiddleTabsSelection &middleTabs)
{
    if (offline)
        return NavItem::downloads;
    QList<NavItem> tabs{NavItem::home, NavItem::downloads};
    for (CompactMiddleTab tab : middleTabs.tabs)
        tabs.append(navItemOf(tab));
    if (tabs.contains(stored))
        return stored;
    if (tabs.contains(NavItem::library))
        return NavItem::library;
    return NavItem::home;
}

void MainPageWrapperViewModel::setAppContext(AppContext *context)
{
    if (m_appContext == context)
        return;
    if (m_appContext) {
        disconnect(m_appContext, nullptr, this, nullptr);
        disconnect(m_appContext->settings(), nullptr, this, nullptr);
    }
    m_appContext = context;
    if (m_appContext) {
        connect(m_appContext, &AppContext::isOfflineModeChanged, this, &MainPageWrapperViewModel::navItemChanged);
        connect(m_appContext->settings(), &StoredSettings::compactMiddleTabsChanged, this,
                &MainPageWrapperViewModel::navItemChanged);
    }
    Q_EMIT appContextChanged();
    Q_EMIT navItemChanged();
}

bool MainPageWrapperViewModel::isOffline() const
{
    return m_appContext && m_appContext->isOfflineMode();
}

void MainPageWrapperViewModel::setNavItem(NavItem item)
{
    if (m_navItem == item)
        return;
    m_navItem = item;
    Q_EMIT navItemChanged();
}

NavItem MainPageWrapperViewModel::sidebarNavItem() const
{
    return sidebarNavItem(m_navItem, isOffline());
}

NavItem MainPageWrapperViewModel::compactNavItem() const
{
    const CompactMiddleTabsSelection tabs =
        m_appContext ? m_appContext->settings()->compactMiddleTabs() : CompactMiddleTabsSelection{{CompactMiddleTab::library}};
    return compactNavItem(m_navItem, isOffline(), tabs);
}

void MainPageWrapperViewModel::setNavItemName(const QString &name)
{
    if (const auto item = navItemFromRawValue(name))
        setNavItem(*item);
}

} // namespace lirra
