#include "NavigationPageViewModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNavigationPage, "com.orvane-works.lirra-player.NavigationPage")

namespace lirra {

namespace {

const QList<NavItem> librarySection{NavItem::albums, NavItem::artists, NavItem::songs,
                                    NavItem::playlists, NavItem::collections, NavItem::genres};

} // namespace

NavigationPageViewModel::NavigationPageViewModel(QObject *parent) : NavigationPageBase(lcNavigationPage, parent) {}

void NavigationPageViewModel::setRoot(MainPageWrapperViewModel *root)
{
    if (m_root == root)
        return;
    if (m_root)
        disconnect(m_root, nullptr, this, nullptr);
    m_root = root;
    if (m_root) {
        connect(m_root, &MainPageWrapperViewModel::navItemChanged, this, &NavigationPageViewModel::selectionChanged);
        connect(m_root, &MainPageWrapperViewModel::appContextChanged, this, &NavigationPageViewModel::watchAppContext);
    }
    Q_EMIT rootChanged();
    watchAppContext();
    selectionChanged();
}

void NavigationPageViewModel::watchAppContext()
{
    if (m_watchedContext)
        disconnect(m_watchedContext, nullptr, this, nullptr);
    m_watchedContext = appContext();
    if (m_watchedContext)
        connect(m_watchedContext, &AppContext::isOfflineModeChanged, this, &NavigationPageViewModel::isOfflineModeChanged);
    Q_EMIT isOfflineModeChanged();
}

void NavigationPageViewModel::setUserContext(UserContext *context)
{
    if (m_userContext == context)
        return;
    if (m_userContext)
        disconnect(m_userContext->settings(), nullptr, this, nullptr);
    m_userContext = context;
    if (m_userContext)
        connect(m_userContext->settings(), &StoredSettings::downloadsDisplayModeChanged, this,
                &NavigationPageViewModel::downloadsDisplayModeChanged);
    followDeletions();
    Q_EMIT userContextChanged();
    Q_EMIT downloadsDisplayModeChanged();
    showCurrentRouter();
}

QList<NavItem> NavigationPageViewModel::sidebarItems() const
{
    if (isOfflineMode())
        return {NavItem::downloads};
    return QList<NavItem>{NavItem::home, NavItem::downloads} + librarySection;
}

QVariantList NavigationPageViewModel::sidebarEntries() const
{
    QVariantList entries;
    for (NavItem item : sidebarItems()) {
        if (item == librarySection.first())
            entries.append(QVariantMap{{QStringLiteral("header"), title(NavItem::library)}});
        entries.append(QVariantMap{{QStringLiteral("navItem"), rawValue(item)},
                                   {QStringLiteral("title"), title(item)},
                                   {QStringLiteral("symbol"), symbolName(item)}});
    }
    return entries;
}

QStringList NavigationPageViewModel::sections() const
{
    QStringList names;
    for (NavItem item : sidebarItems())
        names.append(rawValue(item));
    return names;
}

QString NavigationPageViewModel::rootPageFor(const QString &navItem) const
{
    const auto item = navItemFromRawValue(navItem);
    return item ? rootPage(*item) : QString();
}

QString NavigationPageViewModel::titleFor(const QString &navItem) const
{
    const auto item = navItemFromRawValue(navItem);
    return item ? title(*item) : QString();
}

NavItem NavigationPageViewModel::navItem() const
{
    return m_root ? m_root->sidebarNavItem() : NavItem::home;
}

void NavigationPageViewModel::select(NavItem item)
{
    if (!m_root)
        return;
    // The entry on screen chosen again: its section goes back to its root page.
    if (item == navItem())
        currentRouter()->popToRoot();
    m_root->setNavItem(item);
}

void NavigationPageViewModel::select(const QString &navItem)
{
    if (const auto item = navItemFromRawValue(navItem))
        select(*item);
}

void NavigationPageViewModel::selectionChanged()
{
    Q_EMIT navItemChanged();
    Q_EMIT toolbarChanged();
    showCurrentRouter();
}

void NavigationPageViewModel::showCurrentRouter()
{
    if (m_userContext && m_root)
        m_userContext->setCurrentRouter(currentRouter());
}

bool NavigationPageViewModel::showsDonateButton() const
{
    return navItem() == NavItem::home && !hasDonated();
}

bool NavigationPageViewModel::showsSearchButton() const
{
    const NavItem item = navItem();
    return item == NavItem::home || librarySection.contains(item);
}

bool NavigationPageViewModel::showsDisplayModeMenu() const
{
    return navItem() == NavItem::downloads;
}

bool NavigationPageViewModel::openSearch()
{
    if (!m_userContext || !showsSearchButton())
        return false;
    m_userContext->setShowSearch(true);
    return true;
}

QString NavigationPageViewModel::downloadsDisplayMode() const
{
    const auto mode = m_userContext ? m_userContext->settings()->downloadsDisplayMode() : DownloadedDisplayMode::albums;
    return rawValue(mode);
}

void NavigationPageViewModel::setDownloadsDisplayMode(const QString &mode)
{
    if (m_userContext)
        m_userContext->settings()->setDownloadsDisplayModeName(mode);
}

QString NavigationPageViewModel::displayModeSymbol() const
{
    return downloadsDisplayMode() == QLatin1String("playlists") ? QStringLiteral("music.note.list")
                                                                : QStringLiteral("square.stack");
}

QUrl NavigationPageViewModel::avatarURL() const
{
    if (!m_userContext)
        return QUrl();
    return m_userContext->client().userImageURL(AvatarSize).value_or(QUrl());
}

QString NavigationPageViewModel::userName() const
{
    if (!m_userContext)
        return QString();
    return m_userContext->client().user().Name.value_or(QString());
}

} // namespace lirra
