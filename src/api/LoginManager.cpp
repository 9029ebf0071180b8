#include "LoginManager.h"

#include "AccessTokenStore.h"
#include "CustomHeaders.h"

#include <QCoreApplication>

namespace lirra {

namespace {

QString unreadableList()
{
    return QCoreApplication::translate("LoginManager",
                                       "The saved logins could not be read, so they were left unchanged.");
}

} // namespace

std::optional<LocalStorage::LoginConfig> LoginManager::currentLogin() const
{
    const auto active = m_localStorage.activeLogin();
    if (!active)
        return std::nullopt;
    for (const auto &login : m_localStorage.loginConfigs().logins) {
        if (login.serverURL == active->serverURL && login.user.Id == active->userId)
            return login;
    }
    return std::nullopt;
}

void LoginManager::saveLogin(const LocalStorage::LoginConfig &login)
{
    auto saved = m_localStorage.loginConfigs();
    if (saved.readFailed)
        throw LoginManagerError(unreadableList());
    QList<LocalStorage::LoginConfig> list;
    for (const auto &entry : std::as_const(saved.logins)) {
        if (entry.user.Id == login.user.Id && isSameServer(entry.serverURL, login.serverURL))
            continue;
        list.append(entry);
    }
    list.append(login);
    m_localStorage.setLoginConfigs(list, saved.unreadable);
}

namespace {

// The keyring half of a removal: it holds only its own copies, so the manager and its storage
// may be gone by the time the keyring answers.
QCoro::Task<void> deleteLoginSecrets(QString serverURL, QString userId, std::optional<QUrl> headersOf)
{
    QString failure;
    try {
        co_await AccessTokenStore::deleteAccessToken(serverURL, userId);
    } catch (const AccessTokenStoreError &) {
        failure = QCoreApplication::translate(
            "LoginManager", "The login was removed, but its access token could not be deleted from the keyring.");
    }
    if (headersOf) {
        try {
            // Built outside the co_await: GCC 12 destroys a braced temporary there twice.
            auto clearing = CustomHeaders::setHeaders(QList<CustomHeaders::Header>(), *headersOf);
            co_await std::move(clearing);
        } catch (const CustomHeadersError &) {
            if (failure.isEmpty())
                failure = QCoreApplication::translate(
                    "LoginManager", "The login was removed, but the server's custom headers could not be cleared.");
        }
    }
    if (!failure.isEmpty())
        throw LoginManagerError(failure);
}

} // namespace

QCoro::Task<void> LoginManager::removeLogin(QString serverURL, QString userId)
{
    auto saved = m_localStorage.loginConfigs();
    if (saved.readFailed)
        throw LoginManagerError(unreadableList());

    QList<LocalStorage::LoginConfig> remaining;
    for (const auto &entry : std::as_const(saved.logins)) {
        if (entry.serverURL == serverURL && entry.user.Id == userId)
            continue;
        remaining.append(entry);
    }
    if (remaining.size() != saved.logins.size())
        m_localStorage.setLoginConfigs(remaining, saved.unreadable);

    // Headers are stored per server key, so another login whose string differs only in case or a
    // trailing "/" still uses them.
    const QUrl url(serverURL, QUrl::StrictMode);
    bool clearHeaders = url.isValid() && !CustomHeaders::serverKey(url).isEmpty();
    for (const auto &entry : std::as_const(remaining)) {
        if (isSameServer(entry.serverURL, serverURL)) {
            clearHeaders = false;
            break;
        }
    }

    if (const auto active = m_localStorage.activeLogin();
        active && active->serverURL == serverURL && active->userId == userId)
        m_localStorage.removeActiveLogin();

    return deleteLoginSecrets(std::move(serverURL), std::move(userId),
                              clearHeaders ? std::optional<QUrl>(url) : std::nullopt);
}

bool LoginManager::isSameServer(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QUrl ua(a, QUrl::StrictMode), ub(b, QUrl::StrictMode);
    if (!ua.isValid() || !ub.isValid())
        return false;
    const QString ka = CustomHeaders::serverKey(ua), kb = CustomHeaders::serverKey(ub);
    return !ka.isEmpty() && ka == kb;
}

std::optional<QUrl> LoginManager::normalizeServerURL(const QString &text)
{
    QString s = text.trimmed();
    if (!s.contains(QStringLiteral("://")))
        s.prepend(QStringLiteral("https://"));
    while (s.endsWith(u'/'))
        s.chop(1);
    const QUrl url(s, QUrl::StrictMode);
    if (s.isEmpty() || !url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

QList<QUrl> LoginManager::serverURLCandidates(const QString &text)
{
    const auto primary = normalizeServerURL(text);
    if (!primary)
        return {};
    if (text.trimmed().contains(QStringLiteral("://")))
        return {*primary};
    QUrl http = *primary;
    http.setScheme(QStringLiteral("http"));
    if (!http.isValid())
        return {*primary};
    return {*primary, http};
}

} // namespace lirra
