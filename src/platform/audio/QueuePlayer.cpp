#include "QueuePlayer.h"

#include <QCoroSignal>
#include <QPointer>

#include <memory>

namespace lirra::platform::audio {

PlayerItemPtr QueuePlayer::currentItem() const
{
    const auto all = items();
    return all.isEmpty() ? PlayerItemPtr() : all.first();
}

QCoro::Task<bool> QueuePlayer::seek(double seconds)
{
    QPointer<QueuePlayer> self(this);
    struct State {
        bool haveId = false;
        quint64 want = 0;
        bool done = false;
        bool finished = false;
        QList<QPair<quint64, bool>> early; // completions sent while startSeek ran
    };
    auto state = std::make_shared<State>();
    // Listen before starting: a refused seek completes at once.
    auto conn = connect(this, &QueuePlayer::seekCompleted, this, [state](quint64 id, bool ok) {
        if (!state->haveId)
            state->early.append({id, ok});
        else if (id == state->want && !state->done) {
            state->done = true;
            state->finished = ok;
        }
    });
    state->want = startSeek(seconds);
    state->haveId = true;
    for (const auto &e : std::as_const(state->early)) {
        if (e.first == state->want) {
            state->done = true;
            state->finished = e.second;
        }
    }
    while (!state->done && self)
        co_await qCoro(self.data(), &QueuePlayer::seekCompleted, std::chrono::milliseconds(250));
    if (self)
        disconnect(conn);
    co_return self ? state->finished : false;
}

} // namespace lirra::platform::audio
