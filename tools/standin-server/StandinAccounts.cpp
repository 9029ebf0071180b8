// The stand-in server's users, access tokens and Quick Connect requests (see StandinLibrary.h).

#include "StandinLibrary.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace lirra::standin {

namespace {

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// --- users and tokens ---

QString StandinLibrary::addUser(const QString &name, const QString &password, bool disabled, const QString &id)
{
    StandinUser u;
    u.id = id.isEmpty() ? deriveId(QStringLiteral("user:") + name) : id;
    u.name = name;
    u.password = password;
    u.disabled = disabled;
    u.isAdministrator = m_users.isEmpty();
    m_users.append(u);
    changed();
    return u.id;
}

void StandinLibrary::setUserDisabled(const QString &userId, bool disabled)
{
    changed();
    for (auto &u : m_users) {
        if (u.id == userId)
            u.disabled = disabled;
    }
}

void StandinLibrary::setUserImage(const QString &userId, bool hasImage)
{
    for (auto &u : m_users) {
        if (u.id == userId)
            u.hasImage = hasImage;
    }
}

const StandinUser *StandinLibrary::user(const QString &userId) const
{
    for (const auto &u : m_users) {
        if (u.id == userId)
            return &u;
    }
    return nullptr;
}

const StandinUser *StandinLibrary::userByName(const QString &name) const
{
    for (const auto &u : m_users) {
        if (u.name.compare(name, Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

QString StandinLibrary::issueToken(const QString &userId)
{
    const QString token = randomHex(16);
    m_tokens.insert(token, userId);
    m_tokenHashes.insert(sha256Hex(token), userId);
    if (m_tokensChanged)
        m_tokensChanged();
    return token;
}

void StandinLibrary::addToken(const QString &token, const QString &userId)
{
    m_tokens.insert(token, userId);
    m_tokenHashes.insert(sha256Hex(token), userId);
    if (m_tokensChanged)
        m_tokensChanged();
}

void StandinLibrary::revokeToken(const QString &token)
{
    m_tokens.remove(token);
    m_tokenHashes.remove(sha256Hex(token));
    if (m_tokensChanged)
        m_tokensChanged();
}

void StandinLibrary::revokeAllTokens()
{
    m_tokens.clear();
    m_tokenHashes.clear();
    if (m_tokensChanged)
        m_tokensChanged();
}

std::optional<QString> StandinLibrary::userForToken(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QString userId = m_tokens.value(token);
    if (userId.isEmpty())
        userId = m_tokenHashes.value(sha256Hex(token));
    const StandinUser *u = user(userId);
    if (!u || u->disabled)
        return std::nullopt;
    return userId;
}

QStringList StandinLibrary::tokens() const
{
    return m_tokens.keys();
}

void StandinLibrary::setTokenHashes(const QHash<QString, QString> &hashes)
{
    m_tokenHashes.insert(hashes);
}

// --- Quick Connect ---

QuickConnectRequest StandinLibrary::initiateQuickConnect(const QString &deviceId, const QString &deviceName,
                                                         const QString &appName, const QString &appVersion)
{
    QuickConnectRequest r;
    r.secret = randomHex(32);
    do {
        r.code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    } while (std::any_of(m_quickConnect.cbegin(), m_quickConnect.cend(),
                         [&](const QuickConnectRequest &o) { return o.code == r.code; }));
    r.deviceId = deviceId;
    r.deviceName = deviceName;
    r.appName = appName;
    r.appVersion = appVersion;
    r.dateAdded = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z"));
    m_quickConnect.append(r);
    return r;
}

const QuickConnectRequest *StandinLibrary::quickConnectBySecret(const QString &secret) const
{
    for (const auto &r : m_quickConnect) {
        if (r.secret == secret)
            return &r;
    }
    return nullptr;
}

QList<QuickConnectRequest> StandinLibrary::pendingQuickConnect() const
{
    QList<QuickConnectRequest> out;
    for (const auto &r : m_quickConnect) {
        if (r.approvedUserId.isEmpty())
            out.append(r);
    }
    return out;
}

bool StandinLibrary::approveQuickConnect(const QString &code, const QString &userId)
{
    if (!user(userId))
        return false;
    for (auto &r : m_quickConnect) {
        if (r.code == code && r.approvedUserId.isEmpty()) {
            r.approvedUserId = userId;
            return true;
        }
    }
    return false;
}

void StandinLibrary::forgetQuickConnect(const QString &secret)
{
    m_quickConnect.removeIf([&](const QuickConnectRequest &r) { return r.secret == secret; });
}

} // namespace lirra::standin
