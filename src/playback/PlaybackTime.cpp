#include "PlaybackTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lirra::playback {

QString formatTime(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("00:00");
    // Beyond this a minute count no longer fits an int; such times do not occur in playback.
    const double capped = std::clamp(seconds, -1.0e9, 1.0e9);
    const qint64 whole = qint64(capped);
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
}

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
