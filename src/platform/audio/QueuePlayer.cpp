#include "QueuePlayer.h"

#include <QCoreApplication>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace lirra::platform::audio {

PlayerItemPtr QueuePlayer::currentItem() const
{
    const auto all = items();
    return all.isEmpty() ? PlayerItemPtr() : all.first();
}

namespace {

struct SeekState {
    bool haveId = false;
    quint64 want = 0;
    bool done = false;
    bool finished = false;
    QList<QPair<quint64, bool>> early; // completions sent while startSeek ran
    std::coroutine_handle<> waiting;

    void complete(bool ok, const std::shared_ptr<SeekState> &self)
    {
        if (done)
            return;
        done = true;
        finished = ok;
        if (!waiting)
            return;
        // Resume from the event loop, never inside the player's own signal emission.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (auto h = std::exchange(self->waiting, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }
};

struct SeekAwaiter {
    std::shared_ptr<SeekState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiting = h; }
    void await_resume() const noexcept {}
};

// Forgets the suspended coroutine if its frame goes away before the completion arrives.
struct FrameGuard {
    std::shared_ptr<SeekState> state;
    ~FrameGuard() { state->waiting = {}; }
};

} // namespace

QCoro::Task<bool> QueuePlayer::seek(double seconds)
{
    auto state = std::make_shared<SeekState>();
    FrameGuard guard{state};
    auto onCompleted = connect(this, &QueuePlayer::seekCompleted, this, [state](quint64 id, bool ok) {
        if (!state->haveId)
            state->early.append({id, ok});
        else if (id == state->want)
            state->complete(ok, state);
    });
    // A player that goes away completes the seek as refused, so no caller waits for ever.
    auto onDestroyed = connect(this, &QObject::destroyed, QCoreApplication::instance(),
                               [state] { state->complete(false, state); });
    state->want = startSeek(seconds);
    state->haveId = true;
    for (const auto &e : std::as_const(state->early)) {
        if (e.first == state->want)
            state->complete(e.second, state);
    }
    QPointer<QueuePlayer> self(this);
    // A named awaiter: GCC 12 destroys a braced temporary inside co_await twice.
    SeekAwaiter awaiter{state};
    co_await awaiter;
    if (self) {
        disconnect(onCompleted);
        disconnect(onDestroyed);
    }
    co_return state->finished;
}

} // namespace lirra::platform::audio
