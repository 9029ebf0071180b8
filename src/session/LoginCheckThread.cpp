#include "LoginCheckThread.h"

#include "api/CustomHeaders.h"
#include "platform/worker/Worker.h"

namespace lirra {

namespace {

WorkerThread &loginCheckThread()
{
    static WorkerThread thread(QStringLiteral("LoginCheck"));
    return thread;
}

// On the thread: its event loop runs the keyring's and the server's answers.
QCoro::Task<LoginCheck> checkThere(LocalStorage::LoginConfig login, ClientConfiguration config)
{
    co_await CustomHeaders::load();
    LoginCheck result = co_await AppContext::checkLogin(login, config);
    co_return result;
}

} // namespace

QCoro::Task<LoginCheck> LoginCheckThread::check(LocalStorage::LoginConfig login, ClientConfiguration config)
{
    auto job = [login, config] { return checkThere(login, config); };
    LoginCheck result = co_await onWorker(loginCheckThread(), std::move(job));
    co_return result;
}

} // namespace lirra
