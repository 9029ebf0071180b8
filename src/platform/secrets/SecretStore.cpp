#include "SecretStore.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <qt6keychain/keychain.h>

namespace lirra::secrets {

namespace {

std::atomic<SecretStore *> g_override{nullptr};

struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
using JobPtr = std::unique_ptr<QKeychain::Job, JobDeleter>;

template <typename J>
std::unique_ptr<J, JobDeleter> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<J, JobDeleter> job(new J(service));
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
    return r;
}

// Starts the job and waits for its finished signal (which may come from inside start()).
QCoro::Task<void> run(QKeychain::Job *job)
{
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    if (!done)
        co_await std::move(finished);
}

QCoro::Task<SecretResult> readHere(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(job.get());
    SecretResult r = resultOf(*job);
    if (r.ok())
        r.data = job->binaryData();
    co_return r;
}

QCoro::Task<SecretResult> writeHere(QString service, QString account, QByteArray secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setTextData(QString::fromUtf8(secret)); // stored as plain text: the item stays readable to other Secret Service clients
    co_await run(job.get());
    co_return resultOf(*job);
}

QCoro::Task<SecretResult> removeHere(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(job.get());
    co_return resultOf(*job);
}

// QtKeychain keeps one job queue for the whole process, bound to the thread that used it first,
// and is not safe across threads (a job finished on one thread is forgotten by the queue on the
// other after the job is gone). So every job runs on the application's thread, whichever thread
// asks, and the asking coroutine resumes on its own thread with the result.
using SecretCall = std::function<QCoro::Task<SecretResult>()>;

struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};

struct Handoff {
    SecretResult result;
    bool done = false;
    std::coroutine_handle<> waiting;
    std::unique_ptr<QObject, LaterDeleter> home; // lives on the asking thread
};

struct HandoffAwaiter {
    std::shared_ptr<Handoff> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

// Forgets the suspended caller if its frame goes away before the answer arrives.
struct HandoffGuard {
    std::shared_ptr<Handoff> state;
    ~HandoffGuard() { state->waiting = {}; }
};

QCoro::Task<void> runOnApplicationThread(SecretCall call, std::shared_ptr<Handoff> state)
{
    QCoro::Task<SecretResult> task = call();
    SecretResult result = co_await std::move(task);
    QMetaObject::invokeMethod(state->home.get(), [state, result] {
        state->result = result;
        state->done = true;
        if (auto h = std::exchange(state->waiting, {}))
            h.resume();
    }, Qt::QueuedConnection);
}

QCoro::Task<SecretResult> onApplicationThread(SecretCall call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        QCoro::Task<SecretResult> task = call();
        co_return co_await std::move(task);
    }
    auto state = std::make_shared<Handoff>();
    state->home.reset(new QObject);
    HandoffGuard guard{state};
    QMetaObject::invokeMethod(app, [call, state] {
        auto task = runOnApplicationThread(call, state);
        Q_UNUSED(task);
    }, Qt::QueuedConnection);
    HandoffAwaiter awaiter{state};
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

QCoro::Task<SecretResult> KeychainSecretStore::read(QString service, QString account)
{
    SecretCall call = [service, account] { return readHere(service, account); };
    co_return co_await onApplicationThread(std::move(call));
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    SecretCall call = [service, account, secret] { return writeHere(service, account, secret); };
    co_return co_await onApplicationThread(std::move(call));
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString service, QString account)
{
    SecretCall call = [service, account] { return removeHere(service, account); };
    co_return co_await onApplicationThread(std::move(call));
}

SecretResult KeychainSecretStore::readBlocking(const QString &service, const QString &account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    bool done = false;
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    SecretResult r = resultOf(*job);
    if (r.ok())
        r.data = job->binaryData();
    return r;
}

} // namespace lirra::secrets
