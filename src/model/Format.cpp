#include "Format.h"

#include "ModelText.h"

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

QString countText(qint64 count, Counted what)
{
    const bool one = count == 1;
    switch (what) {
    case Counted::songs:
        return one ? ModelText::tr("1 song") : ModelText::tr("%1 songs").arg(count);
    case Counted::albums:
        return one ? ModelText::tr("1 album") : ModelText::tr("%1 albums").arg(count);
    case Counted::artists:
        return one ? ModelText::tr("1 artist") : ModelText::tr("%1 artists").arg(count);
    case Counted::playlists:
        return one ? ModelText::tr("1 playlist") : ModelText::tr("%1 playlists").arg(count);
    case Counted::collections:
        return one ? ModelText::tr("1 collection") : ModelText::tr("%1 collections").arg(count);
    case Counted::genres:
        return one ? ModelText::tr("1 genre") : ModelText::tr("%1 genres").arg(count);
    }
    return QString::number(count);
}

} // namespace lirra
