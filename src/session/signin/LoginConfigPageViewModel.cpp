#include "LoginConfigPageViewModel.h"

#include "session/AppContext.h"

#include "api/LoginManager.h"

namespace lirra {

LoginConfigPageViewModel::LoginConfigPageViewModel(QObject *parent)
    : QObject(parent)
{
}

void LoginConfigPageViewModel::setAppContext(AppContext *context)
{
    if (m_appCtx == context)
        return;
    m_appCtx = context;
    Q_EMIT appContextChanged();
    load();
}

AppContext *LoginConfigPageViewModel::appContextObject() const
{
    return m_appCtx.data();
}

void LoginConfigPageViewModel::setAppContextObject(AppContext *context)
{
    setAppContext(qobject_cast<AppContext *>(context));
}

bool LoginConfigPageViewModel::isActive(const LocalStorage::LoginConfig &login) const
{
    return m_activeLogin && m_activeLogin->serverURL == login.serverURL && m_activeLogin->userId == login.user.Id;
}

QVariantList LoginConfigPageViewModel::rows() const
{
    QVariantList list;
    for (const auto &login : m_configs) {
        list.append(QVariantMap{
            {QStringLiteral("id"), login.id()},
            {QStringLiteral("name"), login.user.Name.value_or(login.user.Id)},
            {QStringLiteral("serverURL"), login.serverURL},
            {QStringLiteral("active"), isActive(login)},
            {QStringLiteral("switching"), m_switchingId == login.id()},
        });
    }
    return list;
}

std::optional<LocalStorage::LoginConfig> LoginConfigPageViewModel::find(const QString &loginId) const
{
    for (const auto &login : m_configs)
        if (login.id() == loginId)
            return login;
    return std::nullopt;
}

void LoginConfigPageViewModel::load()
{
    if (!m_appCtx) {
        m_configs.clear();
        m_activeLogin.reset();
    } else {
        m_configs = m_appCtx->localStorage().loginConfigs().logins;
        m_activeLogin = m_appCtx->localStorage().activeLogin();
    }
    Q_EMIT rowsChanged();
}

void LoginConfigPageViewModel::switchTo(const QString &loginId)
{
    // One switch at a time: a second one would race the first for the stage.
    if (m_switchingId)
        return;
    const auto login = find(loginId);
    if (!login || isActive(*login))
        return;
    auto task = runSwitch(*login);
    Q_UNUSED(task);
}

QCoro::Task<void> LoginConfigPageViewModel::runSwitch(LocalStorage::LoginConfig login)
{
    QPointer<LoginConfigPageViewModel> self(this);
    QPointer<AppContext> context = m_appCtx;
    if (!context || m_switchingId || isActive(login))
        co_return;
    m_switchingId = login.id();
    Q_EMIT rowsChanged();
    const bool signedIn = co_await context->signIn(login);
    if (self) {
        m_switchingId.reset();
        Q_EMIT rowsChanged();
    }
    if (!context)
        co_return;
    if (signedIn) {
        if (self) {
            m_activeLogin = context->localStorage().activeLogin();
            Q_EMIT rowsChanged();
            Q_EMIT dismissRequested();
        }
        co_return;
    }
    context->setPendingReauthentication(login);
    context->localStorage().removeActiveLogin();
    context->setStage(AppStage::anoymous());
    if (self)
        load();
}

void LoginConfigPageViewModel::moveToTop(const QString &loginId)
{
    const auto login = find(loginId);
    if (!login || !m_appCtx)
        return;
    auto saved = m_appCtx->localStorage().loginConfigs();
    if (saved.readFailed)
        return;
    QList<LocalStorage::LoginConfig> list = saved.logins;
    list.removeIf([&](const LocalStorage::LoginConfig &c) { return c.id() == login->id(); });
    list.prepend(*login);
    m_appCtx->localStorage().setLoginConfigs(list, saved.unreadable);
    m_configs = list;
    Q_EMIT rowsChanged();
}

void LoginConfigPageViewModel::remove(const QString &loginId)
{
    const auto login = find(loginId);
    if (!login)
        return;
    auto task = runDelete(*login);
    Q_UNUSED(task);
}

QCoro::Task<void> LoginConfigPageViewModel::runDelete(LocalStorage::LoginConfig login)
{
    QPointer<LoginConfigPageViewModel> self(this);
    QPointer<AppContext> context = m_appCtx;
    if (!context)
        co_return;
    const bool wasActive = isActive(login);
    QString failure;
    try {
        // The stored lists change before the first suspension; the keyring follows.
        auto removal = LoginManager(context->localStorage()).removeLogin(login.serverURL, login.user.Id);
        m_configs.removeIf([&](const LocalStorage::LoginConfig &c) { return c.id() == login.id(); });
        m_activeLogin = context->localStorage().activeLogin();
        Q_EMIT rowsChanged();
        if (wasActive)
            context->setStage(AppStage::anoymous());
        co_await std::move(removal);
    } catch (const lirra::Error &e) {
        failure = e.message();
    }
    if (self && !failure.isEmpty()) {
        load();
        Q_EMIT failed(failure);
    }
}

void LoginConfigPageViewModel::addServer()
{
    if (!m_appCtx)
        return;
    m_appCtx->localStorage().removeActiveLogin();
    m_appCtx->setStage(AppStage::anoymous());
    load();
}

} // namespace lirra
