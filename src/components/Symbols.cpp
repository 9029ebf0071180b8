#include "Symbols.h"

#include "platform/icons/Fonts.h"
#include "platform/icons/SymbolTable.h"

namespace lirra {

Symbols::Symbols(QObject *parent)
    : QObject(parent)
{
}

QString Symbols::fontFamily() const
{
    return symbolFontFamily();
}

QString Symbols::glyph(const QString &name) const
{
    return SymbolTable::glyphFor(name);
}

bool Symbols::contains(const QString &name) const
{
    return SymbolTable::find(name).has_value();
}

QString Symbols::materialName(const QString &name) const
{
    const auto e = SymbolTable::find(name);
    return QString::fromLatin1(e ? e->material : SymbolTable::fallbackMaterialName);
}

} // namespace lirra
