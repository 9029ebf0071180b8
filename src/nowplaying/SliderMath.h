#pragma once

// The seek bars' arithmetic, for QML (`SliderMath`) and the view models: how much of the bar
// is filled for a value, and which value a pointer position picks.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class SliderMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The filled share of the bar, in [0, 1]: the value clamped to the bounds over the upper
    // bound; 0 when the upper bound is 0 or not finite, or the value is not a number.
    Q_INVOKABLE static double fraction(double value, double lower, double upper);
    // The value under a pointer at x on a bar `width` wide: the share of the width (clamped to
    // [0, 1]) times the upper bound; 0 for a bar without width or an upper bound that is not a
    // finite number above 0.
    Q_INVOKABLE static double valueAt(double x, double width, double upper);
};

} // namespace lirra
