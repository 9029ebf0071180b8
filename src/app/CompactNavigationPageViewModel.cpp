#include "CompactNavigationPageViewModel.h"

#include "session/AppContext.h"
#include "session/StoredSettings.h"

#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcCompactNavigationPage, "com.orvane-works.lirra-player.CompactNavigationPage")

namespace lirra {

namespace {

struct MiddleTab {
    NavItem navItem;
    const char *symbol;
    const char *page;
};

MiddleTab middleTab(CompactMiddleTab tab)
{
    switch (tab) {
    case CompactMiddleTab::library: return {NavItem::library, "music.note.square.stack.fill", "LibraryPage"};
    case CompactMiddleTab::albums: return {NavItem::albums, "square.stack.fill", "AlbumsPage"};
    case CompactMiddleTab::artists: return {NavItem::artists, "music.microphone", "AlbumArtistsPage"};
    case CompactMiddleTab::songs: return {NavItem::songs, "music.note", "SongsPage"};
    case CompactMiddleTab::playlists: return {NavItem::playlists, "music.note.list", "AllPlaylistsPage"};
    case CompactMiddleTab::collections: return {NavItem::collections, "square.grid.2x2.fill", "CollectionsPage"};
    case CompactMiddleTab::genres: return {NavItem::genres, "guitars.fill", "GenresPage"};
    }
    return {NavItem::library, "music.note.square.stack.fill", "LibraryPage"};
}

} // namespace

QList<CompactNavigationPageViewModel::Tab> CompactNavigationPageViewModel::tabs(bool offline,
                                                                                const CompactMiddleTabsSelection &middleTabs)
{
    QList<Tab> out;
    if (!offline) {
        out.append({NavItem::home, tr("Home"), QStringLiteral("house"), QStringLiteral("HomePage"), QStringLiteral("home")});
        // Exactly the stored list, in stored order: the settings' chooser keeps it to three.
        for (CompactMiddleTab tab : middleTabs.tabs) {
            const MiddleTab m = middleTab(tab);
            out.append({m.navItem, displayName(tab), QString::fromLatin1(m.symbol), QString::fromLatin1(m.page),
                        QStringLiteral("middle")});
        }
    }
    out.append({NavItem::downloads, tr("Downloads"), QStringLiteral("arrow.down.circle"), QStringLiteral("DownloadedPage"),
                QStringLiteral("downloads")});
    return out;
}

CompactNavigationPageViewModel::CompactNavigationPageViewModel(QObject *parent)
    : NavigationPageBase(lcCompactNavigationPage, parent)
{
    connect(this, &CompactNavigationPageViewModel::navItemChanged, this, &CompactNavigationPageViewModel::showCurrentRouter);
}

void CompactNavigationPageViewModel::showCurrentRouter()
{
    if (m_userContext)
        m_userContext->setCurrentRouter(qobject_cast<Router *>(routerFor(navItemName())));
}

void CompactNavigationPageViewModel::setRoot(MainPageWrapperViewModel *root)
{
    if (m_root == root)
        return;
    if (m_root)
        disconnect(m_root, nullptr, this, nullptr);
    m_root = root;
    if (m_root) {
        connect(m_root, &MainPageWrapperViewModel::navItemChanged, this, [this] {
            Q_EMIT navItemChanged();
            Q_EMIT toolbarChanged();
        });
        connect(m_root, &MainPageWrapperViewModel::appContextChanged, this, &CompactNavigationPageViewModel::watchAppContext);
    }
    Q_EMIT rootChanged();
    watchAppContext();
}

void CompactNavigationPageViewModel::watchAppContext()
{
    if (m_watchedContext) {
        disconnect(m_watchedContext, nullptr, this, nullptr);
        disconnect(m_watchedContext->settings(), nullptr, this, nullptr);
    }
    m_watchedContext = appContext();
    const auto changed = [this] {
        Q_EMIT tabsChanged();
        Q_EMIT navItemChanged();
        Q_EMIT toolbarChanged();
    };
    if (m_watchedContext) {
        connect(m_watchedContext, &AppContext::isOfflineModeChanged, this, changed);
        connect(m_watchedContext->settings(), &StoredSettings::compactMiddleTabsChanged, this, changed);
    }
    changed();
}

void CompactNavigationPageViewModel::setUserContextObject(UserContext *object)
{
    auto *context = qobject_cast<UserContext *>(object);
    if (m_userContext == context)
        return;
    if (m_userContext)
        disconnect(m_userContext, nullptr, this, nullptr);
    m_userContext = context;
    if (m_userContext)
        connect(m_userContext, &UserContext::showFullscreenPlayerChanged, this,
                &CompactNavigationPageViewModel::showsFullscreenPlayerChanged);
    followDeletions();
    Q_EMIT userContextChanged();
    Q_EMIT showsFullscreenPlayerChanged();
    showCurrentRouter();
}

void CompactNavigationPageViewModel::setIsNarrow(bool value)
{
    if (m_isNarrow == value)
        return;
    m_isNarrow = value;
    Q_EMIT isNarrowChanged();
    // The hand-over: the full-screen player gives way to the now-playing sheet, and back.
    if (value && m_userContext && m_userContext->showFullscreenPlayer()) {
        m_userContext->setShowFullscreenPlayer(false);
        setShowingMiniPlayer(true);
    } else if (!value && m_showingMiniPlayer) {
        setShowingMiniPlayer(false);
        if (m_userContext)
            m_userContext->setShowFullscreenPlayer(true);
    }
    Q_EMIT showsFullscreenPlayerChanged();
}

QList<CompactNavigationPageViewModel::Tab> CompactNavigationPageViewModel::tabs() const
{
    const AppContext *context = appContext();
    const CompactMiddleTabsSelection middle =
        context ? context->settings()->compactMiddleTabs() : CompactMiddleTabsSelection{{CompactMiddleTab::library}};
    return tabs(isOfflineMode(), middle);
}

QVariantList CompactNavigationPageViewModel::tabRows() const
{
    QVariantList out;
    for (const Tab &tab : tabs())
        out.append(QVariantMap{{QStringLiteral("navItem"), rawValue(tab.navItem)},
                               {QStringLiteral("title"), tab.title},
                               {QStringLiteral("symbol"), tab.symbol},
                               {QStringLiteral("page"), tab.page},
                               {QStringLiteral("toolbar"), tab.toolbar}});
    return out;
}

QString CompactNavigationPageViewModel::navItemName() const
{
    return m_root ? rawValue(m_root->compactNavItem()) : rawValue(NavItem::home);
}

void CompactNavigationPageViewModel::setNavItemName(const QString &name)
{
    if (m_root)
        m_root->setNavItemName(name);
}

bool CompactNavigationPageViewModel::showsDonateButton() const
{
    return navItemName() == rawValue(NavItem::home) && !hasDonated();
}

bool CompactNavigationPageViewModel::showsSearchButton() const
{
    return navItemName() != rawValue(NavItem::downloads);
}

void CompactNavigationPageViewModel::setShowingMiniPlayer(bool shown)
{
    if (m_showingMiniPlayer == shown)
        return;
    m_showingMiniPlayer = shown;
    Q_EMIT showingMiniPlayerChanged();
}

bool CompactNavigationPageViewModel::showsFullscreenPlayer() const
{
    return m_userContext && m_userContext->showFullscreenPlayer() && !m_isNarrow;
}

void CompactNavigationPageViewModel::openSearch()
{
    if (m_userContext && showsSearchButton())
        m_userContext->setShowSearch(true);
}

} // namespace lirra
