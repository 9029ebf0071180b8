#include "NavigationPageBase.h"

#include "session/AppContext.h"

namespace lirra {

NavigationPageBase::NavigationPageBase(const QLoggingCategory &(*log)(), QObject *parent) : QObject(parent), m_log(log) {}

NavigationPageBase::~NavigationPageBase()
{
    // The routers go with the page; the user context must not keep pointing at one.
    if (m_userContext && m_routers.values().contains(m_userContext->currentRouter()))
        m_userContext->setCurrentRouter(nullptr);
}

void NavigationPageBase::setHasDonated(bool value)
{
    if (m_hasDonated == value)
        return;
    m_hasDonated = value;
    Q_EMIT hasDonatedChanged();
    Q_EMIT toolbarChanged();
}

Router *NavigationPageBase::routerFor(NavItem item)
{
    Router *&router = m_routers[int(item)];
    if (!router)
        router = new Router(this);
    return router;
}

void NavigationPageBase::followDeletions()
{
    disconnect(m_deletions);
    if (!m_userContext)
        return;
    m_deletions = connect(m_userContext, &UserContext::itemDeleted, this, [this](const QString &itemId) {
        for (Router *router : std::as_const(m_routers))
            router->forget(itemId);
    });
}

Router *NavigationPageBase::routerFor(const QString &navItem)
{
    const auto item = navItemFromRawValue(navItem);
    return item ? routerFor(*item) : nullptr;
}

bool NavigationPageBase::isOfflineMode() const
{
    return appContext() && appContext()->isOfflineMode();
}

void NavigationPageBase::retry()
{
    auto task = retryConnection();
    Q_UNUSED(task);
}

QCoro::Task<void> NavigationPageBase::retryConnection()
{
    QPointer<AppContext> context = appContext();
    if (m_isRetrying || !context)
        co_return;
    QPointer<NavigationPageBase> self(this);
    m_isRetrying = true;
    Q_EMIT isRetryingChanged();
    co_await context->reconnect();
    // A server that answered replaced this page (and with it this object).
    if (!self)
        co_return;
    m_isRetrying = false;
    Q_EMIT isRetryingChanged();
    if (isOfflineMode())
        qCInfo(m_log) << "Retry: the server still does not answer";
}

void NavigationPageBase::setShowingDonatePage(bool shown)
{
    if (m_showingDonatePage == shown)
        return;
    m_showingDonatePage = shown;
    Q_EMIT showingDonatePageChanged();
}

} // namespace lirra
