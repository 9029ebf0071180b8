#include "SecretStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <qt6keychain/keychain.h>

namespace lirra::secrets {

namespace {

std::atomic<SecretStore *> g_override{nullptr};

// QtKeychain's libsecret back end sets up its connection to the Secret Service on the GLib
// context of the thread that first uses it, and later jobs may finish there whichever thread
// started them. So every job of the process runs on one thread of its own; callers on any thread
// get the outcome handed back. Started on first use, stopped while the application object goes.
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

template <typename J>
J *makeJob(const QString &service, const QString &account)
{
    auto *job = new J(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

SecretResult resultOf(const QKeychain::Job &job)
{
    SecretResult r;
    r.code = int(job.error());
    switch (job.error()) {
    case QKeychain::NoError:
        r.status = SecretResult::Status::ok;
        break;
    case QKeychain::EntryNotFound:
        r.status = SecretResult::Status::notFound;
        break;
    default:
        r.status = SecretResult::Status::failed;
        break;
    }
    if (r.ok()) {
        if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(&job))
            r.data = read->binaryData();
    }
    return r;
}

using MakeJob = std::function<QKeychain::Job *()>;
using Deliver = std::function<void(SecretResult)>;

// On the keyring thread: makes the job, starts it and hands its outcome to `deliver` (called
// there) once it finishes, which may be inside start().
void startOnKeyringThread(MakeJob make, Deliver deliver)
{
    QMetaObject::invokeMethod(keyringContext(), [make = std::move(make), deliver = std::move(deliver)] {
        QKeychain::Job *job = make();
        QObject::connect(job, &QKeychain::Job::finished, job, [job, deliver] {
            deliver(resultOf(*job));
            job->deleteLater();
        });
        job->start();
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
QCoro::Task<SecretResult> run(MakeJob make)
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

// Each job maker is a named local: GCC 12 destroys a temporary passed into a coroutine call
// inside co_await twice.
QCoro::Task<SecretResult> KeychainSecretStore::read(QString service, QString account)
{
    MakeJob make = [service, account] { return makeJob<QKeychain::ReadPasswordJob>(service, account); };
    SecretResult result = co_await run(std::move(make));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    MakeJob make = [service, account, secret] {
        auto *job = makeJob<QKeychain::WritePasswordJob>(service, account);
        job->setTextData(QString::fromUtf8(secret)); // stored as plain text: the item stays readable to other Secret Service clients
        return job;
    };
    SecretResult result = co_await run(std::move(make));
    co_return result;
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString service, QString account)
{
    MakeJob make = [service, account] { return makeJob<QKeychain::DeletePasswordJob>(service, account); };
    SecretResult result = co_await run(std::move(make));
    co_return result;
}

SecretResult KeychainSecretStore::readBlocking(const QString &service, const QString &account)
{
    // The keyring thread runs nothing but jobs and never waits for another thread, so waiting
    // for it here cannot deadlock, whichever thread this is.
    SecretResult out;
    QSemaphore answered;
    startOnKeyringThread([service, account] { return makeJob<QKeychain::ReadPasswordJob>(service, account); },
                         [&out, &answered](SecretResult result) {
                             out = std::move(result);
                             answered.release();
                         });
    answered.acquire();
    return out;
}

} // namespace lirra::secrets
