#pragma once

// A moment kept as the seconds since 2001-01-01 00:00:00 UTC it is stored as, to the last bit of
// the double: a QDateTime holds milliseconds only, so a stored date read and written back through
// one would lose the rest of its fraction of a second.

#include <QDateTime>
#include <QHashFunctions>
#include <QTimeZone>
#include <compare>

namespace lirra {

struct ReferenceDate {
    double seconds = 0;

    static ReferenceDate now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }
    static ReferenceDate fromDateTime(const QDateTime &date)
    {
        return {double(date.toMSecsSinceEpoch() - kReferenceMSecs) / 1000.0};
    }
    // To the millisecond.
    QDateTime toDateTime() const
    {
        return QDateTime::fromMSecsSinceEpoch(kReferenceMSecs + qint64(seconds * 1000.0 + (seconds < 0 ? -0.5 : 0.5)),
                                              QTimeZone::utc());
    }

    friend auto operator<=>(const ReferenceDate &, const ReferenceDate &) = default;

    static constexpr qint64 kReferenceMSecs = 978307200000LL; // 2001-01-01T00:00:00Z
};

inline size_t qHash(const ReferenceDate &date, size_t seed = 0)
{
    return ::qHash(date.seconds, seed);
}

} // namespace lirra
