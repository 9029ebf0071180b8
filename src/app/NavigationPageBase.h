#pragma once

// What the sidebar and tab-bar main pages share: one navigation stack (Router) per entry that
// lives as long as the page, the donate button's flag and the donation sheet, and the offline
// banner's Retry (one reconnect at a time).

#include "MainPageWrapperViewModel.h"
#include "NavItem.h"

#include "session/Router.h"
#include "session/UserContext.h"

#include <QCoroTask>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class NavigationPageBase : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main pages make their own.")

    // Set from the "hasDonated" setting; hides the donate button.
    Q_PROPERTY(bool hasDonated READ hasDonated WRITE setHasDonated NOTIFY hasDonatedChanged)
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY isRetryingChanged)
    Q_PROPERTY(bool showingDonatePage READ showingDonatePage WRITE setShowingDonatePage NOTIFY showingDonatePageChanged)

public:
    ~NavigationPageBase() override;

    MainPageWrapperViewModel *root() const { return m_root; }
    UserContext *userContext() const { return m_userContext; }
    UserContext *userContextObject() const { return m_userContext; }

    bool hasDonated() const { return m_hasDonated; }
    void setHasDonated(bool value);

    // The entry's own stack, made on first use and kept for the page's lifetime.
    Router *routerFor(NavItem item);
    Q_INVOKABLE lirra::Router *routerFor(const QString &navItem);

    bool isOfflineMode() const;
    bool isRetrying() const { return m_isRetrying; }
    // The banner's Retry: one reconnect at a time; the outcome shows through the application
    // context (a new main page online, the sign-in page, or this page unchanged).
    Q_INVOKABLE void retry();
    QCoro::Task<void> retryConnection();

    bool showingDonatePage() const { return m_showingDonatePage; }
    void setShowingDonatePage(bool shown);
    Q_INVOKABLE void toggleDonatePage() { setShowingDonatePage(!m_showingDonatePage); }

Q_SIGNALS:
    void hasDonatedChanged();
    void toolbarChanged();
    void isRetryingChanged();
    void showingDonatePageChanged();

protected:
    // log: where a Retry that found the server still silent is written.
    NavigationPageBase(const QLoggingCategory &(*log)(), QObject *parent);

    AppContext *appContext() const { return m_root ? m_root->appContext() : nullptr; }
    // Called by the subclasses once m_userContext is set: a deleted item's pages leave every
    // entry's history.
    void followDeletions();

    QPointer<MainPageWrapperViewModel> m_root;
    QPointer<UserContext> m_userContext;

private:
    const QLoggingCategory &(*m_log)();
    QHash<int, Router *> m_routers; // by NavItem
    QMetaObject::Connection m_deletions;
    bool m_hasDonated = false;
    bool m_isRetrying = false;
    bool m_showingDonatePage = false;
};

} // namespace lirra
