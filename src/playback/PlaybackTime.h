#pragma once

#include <QtGlobal>

#include <optional>

namespace lirra::playback {

// Seconds as server ticks of 100 ns, truncated toward zero; 0 for a value that is not finite,
// saturated at the ends of the 64-bit range.
qint64 secondsToTicks(double seconds);

// Server ticks to seconds; NaN without a value.
double ticksToSeconds(const std::optional<qint64> &ticks);

} // namespace lirra::playback
