#pragma once

// The time source of the sign-in flow: the Quick Connect lifetime and its poll pause. Tests
// give a clock of their own so a 180-second lifetime passes in a moment.

#include <QCoroTask>
#include <QDateTime>

namespace lirra {

class SignInClock
{
public:
    virtual ~SignInClock() = default;
    virtual QDateTime now() const;
    // Suspends for about `ms` milliseconds.
    virtual QCoro::Task<void> pause(int ms);

    static SignInClock &system();
};

} // namespace lirra
