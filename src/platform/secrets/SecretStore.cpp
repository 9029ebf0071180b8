#include "SecretStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>

// libsecret's headers use "signals" as a name, which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>
#define signals Q_SIGNALS

namespace lirra::secrets {

namespace {

std::atomic<SecretStore *> g_override{nullptr};

// Every job of the process runs on one thread of its own, whichever thread asks: libsecret binds
// its connection to the Secret Service to the thread that first uses it, and its blocking calls
// need no event loop of the caller. Callers on any thread get the outcome handed back. Started on
// first use, stopped while the application object goes.
QMutex g_threadLock;
QThread *g_thread = nullptr;
QObject *g_context = nullptr; // lives on g_thread

void stopKeyringThread()
{
    QMutexLocker locker(&g_threadLock);
    if (!g_thread)
        return;
    g_thread->quit();
    g_thread->wait();
    delete g_context; // its thread has ended: nothing else touches it
    delete g_thread;
    g_thread = nullptr;
    g_context = nullptr;
}

QObject *keyringContext()
{
    QMutexLocker locker(&g_threadLock);
    if (!g_thread) {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("Keyring"));
        g_context = new QObject;
        g_context->moveToThread(g_thread);
        g_thread->start();
        qAddPostRoutine(stopKeyringThread);
    }
    return g_context;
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
using Deliver = std::function<void(SecretResult)>;

// On the keyring thread: runs the job and hands its outcome to `deliver` (called there).
void startOnKeyringThread(Job job, Deliver deliver)
{
    QMetaObject::invokeMethod(keyringContext(), [job = std::move(job), deliver = std::move(deliver)] {
        deliver(job());
    }, Qt::QueuedConnection);
}

struct Pending {
    SecretResult result;
    bool done = false;
    std::coroutine_handle<> waiting;
};

struct PendingAwaiter {
    std::shared_ptr<Pending> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

// Forgets the suspended coroutine if its frame goes away before the outcome arrives.
struct FrameGuard {
    std::shared_ptr<Pending> state;
    ~FrameGuard() { state->waiting = {}; }
};

// Runs the job on the keyring thread and resumes the caller on its own thread, from its event loop.
QCoro::Task<SecretResult> run(Job make)
{
    auto state = std::make_shared<Pending>();
    FrameGuard guard{state};
    // Lives on the calling thread until the outcome is back; the outcome is posted to it. Deleted
    // later: this coroutine resumes inside the receiver's own event.
    struct LaterDeleter {
        void operator()(QObject *o) const { o->deleteLater(); }
    };
    std::unique_ptr<QObject, LaterDeleter> receiver(new QObject);
    QObject *home = receiver.get();
    startOnKeyringThread(std::move(make), [state, home](SecretResult result) {
        QMetaObject::invokeMethod(home, [state, result = std::move(result)] {
            state->result = result;
            state->done = true;
            if (auto h = std::exchange(state->waiting, {}))
                h.resume();
        }, Qt::QueuedConnection);
    });
    // A named awaiter: GCC 12 destroys a braced temporary inside co_await twice.
    PendingAwaiter awaiter{state};
    co_await awaiter;
    co_return state->result;
}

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
    SecretResult result = co_await run(std::move(job));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    Job job = [service, account, secret] { return store(service, account, secret); };
    SecretResult result = co_await run(std::move(job));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString service, QString account)
{
    Job job = [service, account] { return clear(service, account); };
    SecretResult result = co_await run(std::move(job));
    co_return result;
}

SecretResult KeychainSecretStore::readBlocking(const QString &service, const QString &account)
{
    // The keyring thread runs nothing but jobs and never waits for another thread, so waiting
    // for it here cannot deadlock, whichever thread this is.
    SecretResult out;
    QSemaphore answered;
    startOnKeyringThread([service, account] { return lookUp(service, account); },
                         [&out, &answered](SecretResult result) {
                             out = std::move(result);
                             answered.release();
                         });
    answered.acquire();
    return out;
}

} // namespace lirra::secrets
