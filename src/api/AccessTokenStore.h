#pragma once

#include "LirraError.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace lirra {

// The keyring refused to keep (or to delete) an access token; the message says what it means for
// the user.
class AccessTokenStoreError : public Error
{
public:
    using Error::Error;
};

// The access token of each saved login, kept in the desktop keyring (never in a file). One item
// per server and user: service = the server key of the saved server URL string (see
// CustomHeaders::serverKey; scheme, host, port and path), account = the user id, so the same
// host over http and https keeps two tokens. Outcomes are also written to standard output as
// quoted diagnostic lines; no line ever holds a token.
class AccessTokenStore
{
public:
    // The item's service for a saved server URL string, or nothing (with the "Invalid url" or
    // "Cannot get url host" line) when the string names no http/https server.
    static std::optional<QString> keychainServerString(const QString &serverURL);

    // The stored token, or nothing when there is none or the keyring cannot be read.
    static QCoro::Task<std::optional<QString>> loadAccessToken(QString serverURL, QString userId);
    // Replaces the token of an existing item, else adds one. Throws AccessTokenStoreError when the
    // token could not be stored, so the caller can tell the user the login will not be remembered.
    static QCoro::Task<void> saveAccessToken(QString serverURL, QString userId, QString token);
    // Deletes the item; a missing item is not an error. Throws AccessTokenStoreError when the
    // keyring refuses.
    static QCoro::Task<void> deleteAccessToken(QString serverURL, QString userId);
};

} // namespace lirra
