#include "Format.h"

#include <cmath>
#include <limits>

namespace lirra {

QString formatTime(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("00:00");
    // Out-of-range values are clamped rather than converted (which would be undefined).
    constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<qint64>::max());
    qint64 t;
    if (seconds <= lo)
        t = std::numeric_limits<qint64>::min();
    else if (seconds >= hi)
        t = std::numeric_limits<qint64>::max();
    else
        t = static_cast<qint64>(std::trunc(seconds));
    const qint64 minutes = t / 60;
    const qint64 rest = t - 60 * minutes;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
}

} // namespace lirra
