#include "PlaybackTime.h"

#include <cmath>
#include <limits>

namespace lirra::playback {

qint64 secondsToTicks(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double ticks = seconds * 1000.0 * 10000.0;
    constexpr double maxTicks = 9.2e18;
    if (ticks >= maxTicks)
        return std::numeric_limits<qint64>::max();
    if (ticks <= -maxTicks)
        return std::numeric_limits<qint64>::min();
    return qint64(ticks);
}

double ticksToSeconds(const std::optional<qint64> &ticks)
{
    if (!ticks)
        return std::numeric_limits<double>::quiet_NaN();
    return double(*ticks) / 10000.0 / 1000.0;
}

} // namespace lirra::playback
