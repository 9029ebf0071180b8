#include "GridLayout.h"

#include <algorithm>
#include <cmath>

namespace lirra {

QList<GridItem> gridColumns(bool narrow)
{
    if (narrow) {
        const GridItem flexible{GridItem::Kind::Flexible, 10, std::nullopt, std::nullopt};
        return {flexible, flexible};
    }
    return {GridItem{GridItem::Kind::Adaptive, 180, std::nullopt, 24}};
}

GridMetrics gridMetrics(bool narrow, double availableWidth)
{
    const double width = std::max(0.0, availableWidth);
    const QList<GridItem> items = gridColumns(narrow);
    GridMetrics m;
    if (items.size() == 1 && items.first().kind == GridItem::Kind::Adaptive) {
        const GridItem &item = items.first();
        m.spacing = item.spacing.value_or(kDefaultGridSpacing);
        m.columns = std::max(1, static_cast<int>(std::floor((width + m.spacing) / (item.minimum + m.spacing))));
    } else {
        m.spacing = kDefaultGridSpacing;
        m.columns = static_cast<int>(items.size());
    }
    m.itemWidth = std::max(0.0, (width - m.spacing * (m.columns - 1)) / m.columns);
    return m;
}

} // namespace lirra
