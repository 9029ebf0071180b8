#pragma once

// Helpers shared by the test folders: a synchronous wait on a coroutine (QCoro's own
// waitFor never returns when the task throws) and small file utilities.

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>

namespace lirra::test {

namespace detail {
inline void spinUntil(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        throw std::runtime_error("timed out waiting for a task");
}
} // namespace detail

// Runs the event loop until the task ends; returns its value or rethrows its exception.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 15000)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [](QCoro::Task<T> t, std::optional<T> &r, std::exception_ptr &e, bool &d) -> QCoro::Task<void> {
        try {
            r.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto running = runner(std::move(task), result, error, done);
    detail::spinUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> task, int timeoutMs = 15000)
{
    std::exception_ptr error;
    bool done = false;
    auto runner = [](QCoro::Task<void> t, std::exception_ptr &e, bool &d) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto running = runner(std::move(task), error, done);
    detail::spinUntil(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

// The exception a task throws, or nullptr when it succeeds.
template <typename E, typename T>
std::optional<E> awaitError(QCoro::Task<T> task, int timeoutMs = 15000)
{
    try {
        await(std::move(task), timeoutMs);
    } catch (const E &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace lirra::test
