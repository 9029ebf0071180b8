#pragma once

// Helpers shared by the test folders: a synchronous wait on a coroutine (QCoro's own
// waitFor never returns when the task throws) and small file utilities.

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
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

// Runs the event loop until `done` holds or the time runs out; returns whether it held.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Runs the event loop for a fixed time.
inline void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Runs the event loop until the task ends; returns its value or rethrows its exception.
// The outcome lives in shared state, so a task that finishes after a time-out writes nowhere
// dangerous.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 15000)
{
    struct Outcome {
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        try {
            o->result.emplace(co_await std::move(t));
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    };
    auto running = runner(std::move(task), outcome);
    detail::spinUntil(outcome->done, timeoutMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->result);
}

inline void await(QCoro::Task<void> task, int timeoutMs = 15000)
{
    struct Outcome {
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto runner = [](QCoro::Task<void> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    };
    auto running = runner(std::move(task), outcome);
    detail::spinUntil(outcome->done, timeoutMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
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
