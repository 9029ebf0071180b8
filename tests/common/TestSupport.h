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
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lirra::test {

// How much longer than written every wait may take: a build with the sanitizers runs several
// times slower (LIRRA_TEST_TIMEOUT_SCALE, set by scripts/test --sanitize).
inline int scaledTimeout(int ms)
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("LIRRA_TEST_TIMEOUT_SCALE"));
    return ms * scale;
}

// Blocks until an event arrives or `ms` pass. The timed processEvents() overload drops
// WaitForMoreEvents and returns at once when nothing is pending, so a loop around it would spin
// a core against the threads the test waits for.
inline void waitForEvents(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(ms, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

namespace detail {
inline void spinUntil(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    while (!done && !deadline.hasExpired())
        waitForEvents(20);
    if (!done)
        throw std::runtime_error("timed out waiting for a task");
}
} // namespace detail

// Runs the event loop until `done` holds or the time runs out; returns whether it held.
inline bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        waitForEvents(10);
    }
    return true;
}

// Runs the event loop for a fixed time.
inline void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        waitForEvents(int(std::min<qint64>(deadline.remainingTime(), 5)));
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

// Qt Test's QTRY_ waits (5 s unless given) take the same scale as the waits above.
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    do { \
        QTRY_IMPL(expr, ::lirra::test::scaledTimeout(timeout)) \
        QVERIFY(expr); \
    } while (false)
#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout) \
    do { \
        QTRY_IMPL(expr, ::lirra::test::scaledTimeout(timeout)) \
        QVERIFY2(expr, messageExpression); \
    } while (false)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout) \
    do { \
        QTRY_IMPL((expr) == (expected), ::lirra::test::scaledTimeout(timeout)) \
        QCOMPARE(expr, expected); \
    } while (false)
