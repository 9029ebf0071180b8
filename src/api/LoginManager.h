#pragma once

#include "LirraError.h"
#include "LocalStorage.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace lirra {

// A saved-logins change could not be made in full; the message tells the user what happened.
class LoginManagerError : public Error
{
public:
    using Error::Error;
};

// The saved servers and accounts ("loginConfigs") and the pointer to the one in use
// ("activeLogin"). Holds no state: every call reads the stored values afresh, so a manager can be
// made over the application's LocalStorage whenever one is needed. The storage must outlive it.
class LoginManager
{
public:
    explicit LoginManager(LocalStorage &localStorage) : m_localStorage(localStorage) {}

    // The saved login "activeLogin" points to (exact server string and user id), or nothing.
    std::optional<LocalStorage::LoginConfig> currentLogin() const;
    // Replaces any entry of the same user on the same server (isSameServer) and appends `login`.
    // "activeLogin", tokens and headers are untouched. Throws LoginManagerError, storing nothing,
    // when the stored list cannot be read at all (it is kept for a later version to read).
    void saveLogin(const LocalStorage::LoginConfig &login);
    // Removes the entries of exactly this server string and user and clears "activeLogin" when
    // it points to them, at once; the task then deletes the user's access token and clears the
    // server's custom headers when no remaining login is of the same server. The task holds its
    // own copies only: the manager and its storage may go away while it runs. Throws
    // LoginManagerError at once when the list cannot be read (nothing changes), and from the
    // task when the keyring refuses a deletion (the rest is done).
    QCoro::Task<void> removeLogin(QString serverURL, QString userId);

    // Same server: equal strings, or both have the same server key (CustomHeaders::serverKey).
    static bool isSameServer(const QString &a, const QString &b);

    // What a typed server text stands for: trimmed, "https://" added when it names no scheme,
    // every trailing "/" removed; nothing unless it is an http or https URL with a host. A scheme
    // in capitals is accepted; QUrl holds scheme and host in lower case only, the rest as typed.
    static std::optional<QUrl> normalizeServerURL(const QString &text);
    // The URLs to try in order: the normalised one, then (when the text named no scheme) the same
    // over http. Empty when the text is not a server address.
    static QList<QUrl> serverURLCandidates(const QString &text);

private:
    LocalStorage &m_localStorage;
};

} // namespace lirra
