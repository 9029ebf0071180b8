#include "LibraryRowsViewModel.h"

#include "components/LibraryMenus.h"
#include "components/MenuEntry.h"

namespace lirra {

QVariantList LibraryRowsViewModel::menuEntries(int row) const
{
    if (!m_rows.rowAt(row))
        return {};
    return toVariantList({
        MenuEntry::item(MenuActions::play, MenuText::tr("Play"), QStringLiteral("play.fill")),
        MenuEntry::item(MenuActions::shuffle, MenuText::tr("Shuffle"), QStringLiteral("shuffle")),
        MenuEntry::item(MenuActions::instantMix, MenuText::tr("Instant Mix"), QStringLiteral("dot.radiowaves.left.and.right")),
    });
}

} // namespace lirra
