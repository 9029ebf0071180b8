#include "HeapTrim.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

namespace lirra::platform::audio {

namespace {

struct State {
    QTimer *timer = nullptr;
    std::function<void()> trim;
    int waitMs = HeapTrim::kWaitMs;
};

State &state()
{
    static State s;
    return s;
}

void run()
{
    std::function<void()> trim = state().trim;
    QThreadPool::globalInstance()->start([trim] {
        if (trim)
            trim();
        else
            ::malloc_trim(0);
    });
}

} // namespace

void HeapTrim::soon()
{
    State &s = state();
    if (!s.timer) {
        auto *app = QCoreApplication::instance();
        if (!app)
            return;
        s.timer = new QTimer(app);
        s.timer->setSingleShot(true);
        QObject::connect(s.timer, &QTimer::timeout, s.timer, &run);
        QObject::connect(app, &QObject::destroyed, [] { state().timer = nullptr; });
    }
    if (!s.timer->isActive())
        s.timer->start(s.waitMs);
}

void HeapTrim::setForTesting(std::function<void()> trim, int waitMs)
{
    State &s = state();
    s.waitMs = trim ? waitMs : kWaitMs;
    s.trim = std::move(trim);
    if (s.timer)
        s.timer->stop();
}

} // namespace lirra::platform::audio
