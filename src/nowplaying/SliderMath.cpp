#include "SliderMath.h"

#include <algorithm>
#include <cmath>

namespace lirra {

double SliderMath::fraction(double value, double lower, double upper)
{
    if (!std::isfinite(upper) || upper <= 0 || std::isnan(value))
        return 0;
    double c = value > lower ? value : lower;
    if (upper < c)
        c = upper;
    return std::clamp(c / upper, 0.0, 1.0);
}

double SliderMath::valueAt(double x, double width, double upper)
{
    if (!(width > 0) || !std::isfinite(upper) || upper <= 0 || std::isnan(x))
        return 0;
    return std::clamp(x / width, 0.0, 1.0) * upper;
}

} // namespace lirra
