#include "AccessTokenStore.h"

#include "CustomHeaders.h"
#include "platform/secrets/SecretStore.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QUrl>
#include <cstdio>

namespace lirra {

namespace {

// One diagnostic line on standard output: the text in double quotes, inner quotes and
// backslashes escaped.
void say(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'"', QStringLiteral("\\\""));
    const QByteArray line = '"' + quoted.toUtf8() + "\"\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

std::optional<QString> serviceFor(const QString &serverURL)
{
    auto server = AccessTokenStore::keychainServerString(serverURL);
    if (!server)
        say(QStringLiteral("Failed to convert serverURL to storable format"));
    return server;
}

QString notRemembered()
{
    return QCoreApplication::translate("AccessTokenStore",
                                       "The login cannot be remembered: the keyring did not accept the access token.");
}

} // namespace

std::optional<QString> AccessTokenStore::keychainServerString(const QString &serverURL)
{
    const QUrl url(serverURL, QUrl::StrictMode);
    if (serverURL.isEmpty() || !url.isValid()) {
        say(QStringLiteral("Invalid url"));
        return std::nullopt;
    }
    if (url.host().isEmpty()) {
        say(QStringLiteral("Cannot get url host"));
        return std::nullopt;
    }
    const QString key = CustomHeaders::serverKey(url);
    if (key.isEmpty()) {
        say(QStringLiteral("Invalid url"));
        return std::nullopt;
    }
    return key;
}

QCoro::Task<std::optional<QString>> AccessTokenStore::loadAccessToken(QString serverURL, QString userId)
{
    const auto service = serviceFor(serverURL);
    if (!service)
        co_return std::nullopt;
    const auto r = co_await secrets::SecretStore::instance().read(*service, userId);
    if (!r.ok())
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString token = decoder.decode(r.data);
    if (decoder.hasError())
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<void> AccessTokenStore::saveAccessToken(QString serverURL, QString userId, QString token)
{
    const auto service = serviceFor(serverURL);
    if (!service)
        throw AccessTokenStoreError(notRemembered());
    if (!token.isValidUtf16()) {
        say(QStringLiteral("Failed to convert access token to utf8 binary"));
        throw AccessTokenStoreError(notRemembered());
    }
    auto &store = secrets::SecretStore::instance();
    // Update when an item exists, else add: the keyring itself only knows "write".
    const auto existing = co_await store.read(*service, userId);
    if (existing.failed()) {
        say(QStringLiteral("Access token failed to update in keychain, error status %1").arg(existing.code));
        throw AccessTokenStoreError(notRemembered());
    }
    const bool update = existing.ok();
    const auto written = co_await store.write(*service, userId, token.toUtf8());
    if (written.ok()) {
        say(update ? QStringLiteral("Access token updated in keychain") : QStringLiteral("Access token stored to keychain"));
        co_return;
    }
    say((update ? QStringLiteral("Access token failed to update in keychain, error status %1")
                : QStringLiteral("Access token failed to store to keychain, error status %1"))
            .arg(written.code));
    throw AccessTokenStoreError(notRemembered());
}

QCoro::Task<void> AccessTokenStore::deleteAccessToken(QString serverURL, QString userId)
{
    const auto service = serviceFor(serverURL);
    if (!service)
        co_return;
    auto &store = secrets::SecretStore::instance();
    // Only a deletion that removed something is reported.
    const auto existing = co_await store.read(*service, userId);
    if (existing.notFound())
        co_return;
    const auto r = co_await store.remove(*service, userId);
    if (r.ok()) {
        say(QStringLiteral("Access token deleted from keychain"));
        co_return;
    }
    if (r.notFound())
        co_return;
    say(QStringLiteral("Access token failed to delete from keychain, error status %1").arg(r.code));
    throw AccessTokenStoreError(QCoreApplication::translate(
        "AccessTokenStore", "The access token could not be deleted from the keyring."));
}

} // namespace lirra
