#pragma once

#include <QList>
#include <optional>

namespace lirra {

// One column description of an item grid, as the grid pages ask for it.
struct GridItem {
    enum class Kind { Flexible, Adaptive };
    Kind kind = Kind::Flexible;
    double minimum = 0;
    std::optional<double> maximum;  // none: unbounded
    std::optional<double> spacing;  // none: the default spacing
};

// Two flexible columns (minimum 10) in the narrow layout; otherwise one adaptive column of
// 180-point items with 24 points between them.
QList<GridItem> gridColumns(bool narrow);

// What the columns come to for a given width: how many items per row and how wide each is.
struct GridMetrics {
    int columns = 1;
    double itemWidth = 0;
    double spacing = 0;
};
GridMetrics gridMetrics(bool narrow, double availableWidth);

constexpr double kDefaultGridSpacing = 8;

} // namespace lirra
