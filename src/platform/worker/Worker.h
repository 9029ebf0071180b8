#pragma once

// Work that must not hold up the thread that asks for it (a blocking library call, decoding a
// large answer, a check that waits on the keyring and the server) runs on a worker; the asker's
// coroutine resumes on its own thread, from its event loop, with what the work gave or threw.
//
//     Album a = co_await onWorker([body] { return decode(body); });            // Qt's pool
//     Result r = co_await onWorker(thread, [args] { return lookUp(args); });   // one thread
//
// A job for a WorkerThread may also return a QCoro::Task: it is started there and awaited on
// that thread's event loop. Such a job calls a coroutine that takes its values as parameters; a
// coroutine lambda with captures would read them after the lambda is gone.
//
// Pass the job as a named local (std::move(job)): GCC 12 destroys a temporary passed into a
// coroutine call inside co_await twice.

#include <QCoroTask>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThread;

namespace lirra {

// A thread of its own, for work that must always run on the same thread (libsecret binds its
// connection to the thread that first used it). Started on first use; stopped while the
// application object goes, after the main event loop has ended, or when this object goes.
class WorkerThread
{
public:
    explicit WorkerThread(QString name);
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Lives on the thread: what is posted to it (QMetaObject::invokeMethod) runs there.
    QObject *context();
    // Ends the thread after the jobs already posted; the next use starts it again.
    void stop();

private:
    QString m_name;
    QMutex m_lock;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
};

namespace worker_detail {

template <typename R>
struct Unwrap {
    using type = R;
    static constexpr bool isTask = false;
};
template <typename T>
struct Unwrap<QCoro::Task<T>> {
    using type = T;
    static constexpr bool isTask = true;
};

// Deletes a handoff's home object: at once on its own thread (nothing is delivered to it any
// more once the last reference to the handoff is gone) or on a thread that has ended, which
// would never run a deferred delete; else later, on its thread.
void releaseHome(QObject *home);

// The outcome on its way from the worker to the asker.
template <typename T>
struct Handoff {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiting;
    // Made on the asking thread, so what is posted to it runs there; it lives as long as this,
    // so the worker never posts to an object that is gone.
    QObject *home = new QObject;
    ~Handoff() { releaseHome(home); }
};

// On the worker, once value or error is set: resumes the asker on its thread.
template <typename T>
void deliver(const std::shared_ptr<Handoff<T>> &state)
{
    QMetaObject::invokeMethod(state->home, [state] {
        state->done = true;
        if (auto h = std::exchange(state->waiting, {}))
            h.resume();
    }, Qt::QueuedConnection);
}

template <typename T>
QCoro::Task<void> awaitThere(std::shared_ptr<Handoff<T>> state, QCoro::Task<T> task)
{
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    deliver(state);
}

template <typename T, typename F>
void runJob(const std::shared_ptr<Handoff<T>> &state, F &job)
{
    using U = Unwrap<std::invoke_result_t<F &>>;
    try {
        if constexpr (U::isTask) {
            // Started here and left running: it delivers when the task ends.
            auto running = awaitThere<T>(state, job());
            Q_UNUSED(running);
            return;
        } else {
            state->value.emplace(job());
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    deliver(state);
}

template <typename T>
struct Awaiter {
    std::shared_ptr<Handoff<T>> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

// Forgets the suspended asker if its frame goes away before the outcome arrives.
template <typename T>
struct FrameGuard {
    std::shared_ptr<Handoff<T>> state;
    ~FrameGuard() { state->waiting = {}; }
};

template <typename F>
using ResultOf = typename Unwrap<std::invoke_result_t<F &>>::type;

template <typename T>
QCoro::Task<T> awaitHandoff(std::shared_ptr<Handoff<T>> state)
{
    FrameGuard<T> guard{state};
    // A named awaiter: GCC 12 destroys a braced temporary inside co_await twice.
    Awaiter<T> awaiter{state};
    co_await awaiter;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

} // namespace worker_detail

// Runs `job` on `thread` and resumes the caller on its own thread with its value, or throws
// what it threw.
template <typename F>
QCoro::Task<worker_detail::ResultOf<F>> onWorker(WorkerThread &thread, F job)
{
    using T = worker_detail::ResultOf<F>;
    static_assert(!std::is_void_v<T>, "a job gives a value");
    auto state = std::make_shared<worker_detail::Handoff<T>>();
    QMetaObject::invokeMethod(thread.context(), [state, job = std::move(job)]() mutable {
        worker_detail::runJob(state, job);
    }, Qt::QueuedConnection);
    return worker_detail::awaitHandoff(std::move(state));
}

// Runs `job` on a thread of Qt's shared pool, which has no event loop: the job is plain work.
template <typename F>
QCoro::Task<worker_detail::ResultOf<F>> onWorker(F job)
{
    using T = worker_detail::ResultOf<F>;
    static_assert(!worker_detail::Unwrap<std::invoke_result_t<F &>>::isTask,
                  "a pool thread has no event loop to await on: give the job a WorkerThread");
    static_assert(!std::is_void_v<T>, "a job gives a value");
    auto state = std::make_shared<worker_detail::Handoff<T>>();
    std::function<void()> run = [state, job = std::move(job)]() mutable { worker_detail::runJob(state, job); };
    QThreadPool::globalInstance()->start(std::move(run));
    return worker_detail::awaitHandoff(std::move(state));
}

} // namespace lirra
