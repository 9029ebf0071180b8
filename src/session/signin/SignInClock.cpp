#include "SignInClock.h"

#include <QCoroTimer>
#include <QTimer>
#include <chrono>

namespace lirra {

QDateTime SignInClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<void> SignInClock::pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(std::chrono::milliseconds(ms));
    co_await timer;
}

SignInClock &SignInClock::system()
{
    static SignInClock clock;
    return clock;
}

} // namespace lirra
