#include "SecretStore.h"

#include "platform/worker/Worker.h"

#include <QSemaphore>
#include <atomic>
#include <functional>

// libsecret's headers use "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>
#define signals Q_SIGNALS

namespace lirra::secrets {

namespace {

std::atomic<SecretStore *> g_override{nullptr};

// Every job of the process runs on one thread of its own, whichever thread asks: libsecret binds
// its connection to the Secret Service to the thread that first uses it, and its blocking calls
// need no event loop of the caller.
WorkerThread &keyringThread()
{
    static WorkerThread thread(QStringLiteral("Keyring"));
    return thread;
}

// The items of this program: the attribute "application" names it, so no other program's items
// (which may use the same service and account names) are ever read, replaced or removed.
constexpr char kApplication[] = "com.orvane-works.lirra";

const SecretSchema *ownSchema()
{
    static const SecretSchema schema = {
        "com.orvane-works.lirra.Secret",
        SECRET_SCHEMA_NONE,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// How earlier builds stored their items (through QtKeychain): still found, and replaced by the
// program's own form at the next write.
const SecretSchema *earlierSchema()
{
    static const SecretSchema schema = {
        "org.qt.keychain",
        SECRET_SCHEMA_DONT_MATCH_NAME, // its items carry no schema name
        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"type", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

SecretResult failure(GError *error)
{
    SecretResult r;
    r.status = SecretResult::Status::failed;
    r.code = error ? error->code : -1;
    if (error)
        g_error_free(error);
    return r;
}

SecretResult found(const gchar *secret)
{
    SecretResult r;
    r.data = QByteArray(secret);
    return r;
}

SecretResult notFound()
{
    SecretResult r;
    r.status = SecretResult::Status::notFound;
    return r;
}

// The earlier item of (service, account), text or base64; notFound when there is none.
SecretResult lookUpEarlier(const QByteArray &service, const QByteArray &account)
{
    for (const char *type : {"plaintext", "base64"}) {
        GError *error = nullptr;
        gchar *secret = secret_password_lookup_sync(earlierSchema(), nullptr, &error, "user", account.constData(),
                                                    "server", service.constData(), "type", type, nullptr);
        if (error)
            return failure(error);
        if (secret) {
            SecretResult r = found(secret);
            secret_password_free(secret);
            if (qstrcmp(type, "base64") == 0)
                r.data = QByteArray::fromBase64(r.data);
            return r;
        }
    }
    return notFound();
}

SecretResult lookUp(const QString &service, const QString &account)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    GError *error = nullptr;
    gchar *secret = secret_password_lookup_sync(ownSchema(), nullptr, &error, "application", kApplication,
                                                "service", s.constData(), "account", a.constData(), nullptr);
    if (error)
        return failure(error);
    if (!secret)
        return lookUpEarlier(s, a);
    SecretResult r = found(secret);
    secret_password_free(secret);
    return r;
}

// Removes the earlier item of (service, account), if any. True when none is left.
bool clearEarlier(const QByteArray &service, const QByteArray &account, bool *removed = nullptr)
{
    bool any = false;
    for (const char *type : {"plaintext", "base64"}) {
        GError *error = nullptr;
        any |= bool(secret_password_clear_sync(earlierSchema(), nullptr, &error, "user", account.constData(), "server",
                                               service.constData(), "type", type, nullptr));
        if (error) {
            g_error_free(error);
            return false;
        }
    }
    if (removed)
        *removed = any;
    return true;
}

SecretResult store(const QString &service, const QString &account, const QByteArray &secret)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    const QByteArray label = "Lirra Player: " + s + " (" + a + ')';
    GError *error = nullptr;
    // Stored as text: the item stays readable to other Secret Service clients.
    const gboolean ok = secret_password_store_sync(ownSchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                   secret.constData(), nullptr, &error, "application", kApplication,
                                                   "service", s.constData(), "account", a.constData(), nullptr);
    if (error || !ok)
        return failure(error);
    // The earlier form would be found again if this one were removed later.
    clearEarlier(s, a);
    return SecretResult{};
}

SecretResult clear(const QString &service, const QString &account)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    GError *error = nullptr;
    const bool removed = secret_password_clear_sync(ownSchema(), nullptr, &error, "application", kApplication,
                                                    "service", s.constData(), "account", a.constData(), nullptr);
    if (error)
        return failure(error);
    bool removedEarlier = false;
    if (!clearEarlier(s, a, &removedEarlier))
        return failure(nullptr);
    return removed || removedEarlier ? SecretResult{} : notFound();
}

using Job = std::function<SecretResult()>;

} // namespace

SecretStore &SecretStore::instance()
{
    static KeychainSecretStore real;
    if (SecretStore *s = g_override.load())
        return *s;
    return real;
}

void SecretStore::setInstance(SecretStore *store)
{
    g_override.store(store);
}

// Each job is a named local: GCC 12 destroys a temporary passed into a coroutine call inside
// co_await twice.
QCoro::Task<SecretResult> KeychainSecretStore::read(QString service, QString account)
{
    Job job = [service, account] { return lookUp(service, account); };
    SecretResult result = co_await onWorker(keyringThread(), std::move(job));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    Job job = [service, account, secret] { return store(service, account, secret); };
    SecretResult result = co_await onWorker(keyringThread(), std::move(job));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString service, QString account)
{
    Job job = [service, account] { return clear(service, account); };
    SecretResult result = co_await onWorker(keyringThread(), std::move(job));
    co_return result;
}

SecretResult KeychainSecretStore::readBlocking(const QString &service, const QString &account)
{
    // The keyring thread runs nothing but jobs and never waits for another thread, so waiting
    // for it here cannot deadlock, whichever thread this is.
    SecretResult out;
    QSemaphore answered;
    QMetaObject::invokeMethod(keyringThread().context(), [service, account, &out, &answered] {
        out = lookUp(service, account);
        answered.release();
    }, Qt::QueuedConnection);
    answered.acquire();
    return out;
}

} // namespace lirra::secrets
