#include "LoginCheckThread.h"

#include "api/CustomHeaders.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <coroutine>
#include <memory>

namespace lirra {

namespace {

QMutex g_lock;
QThread *g_thread = nullptr;
QObject *g_worker = nullptr; // lives on g_thread; the functions run in its event loop

void stopThread()
{
    QMutexLocker locker(&g_lock);
    if (!g_thread)
        return;
    g_thread->quit();
    g_thread->wait();
    delete g_worker; // its thread has ended: nothing else touches it
    delete g_thread;
    g_thread = nullptr;
    g_worker = nullptr;
}

QObject *worker()
{
    QMutexLocker locker(&g_lock);
    if (!g_thread) {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("LoginCheck"));
        g_worker = new QObject;
        g_worker->moveToThread(g_thread);
        g_thread->start();
        // Stopped while the application object goes, after the main event loop has ended.
        qAddPostRoutine(stopThread);
    }
    return g_worker;
}

struct CheckState {
    LoginCheck result;
    bool done = false;
    std::coroutine_handle<> waiting;
    QPointer<QObject> home; // the application object: the caller resumes on the main thread
};

struct CheckAwaiter {
    std::shared_ptr<CheckState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

// Forgets the suspended caller if its frame goes away before the answer arrives.
struct FrameGuard {
    std::shared_ptr<CheckState> state;
    ~FrameGuard() { state->waiting = {}; }
};

QCoro::Task<void> runOnWorker(LocalStorage::LoginConfig login, ClientConfiguration config,
                              std::shared_ptr<CheckState> state)
{
    co_await CustomHeaders::load();
    LoginCheck result = co_await AppContext::checkLogin(login, config);
    QObject *home = state->home;
    if (!home)
        co_return;
    QMetaObject::invokeMethod(home, [state, result = std::move(result)] {
        state->result = result;
        state->done = true;
        if (auto h = std::exchange(state->waiting, {}))
            h.resume();
    }, Qt::QueuedConnection);
}

} // namespace

QCoro::Task<LoginCheck> LoginCheckThread::check(LocalStorage::LoginConfig login, ClientConfiguration config)
{
    auto state = std::make_shared<CheckState>();
    state->home = QCoreApplication::instance();
    FrameGuard guard{state};
    QMetaObject::invokeMethod(worker(), [login, config, state] {
        auto task = runOnWorker(login, config, state);
        Q_UNUSED(task);
    }, Qt::QueuedConnection);
    CheckAwaiter awaiter{state};
    co_await awaiter;
    co_return state->result;
}

} // namespace lirra
