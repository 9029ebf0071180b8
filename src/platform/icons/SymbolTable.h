#pragma once

// The one mapping from the design's symbol names (the system symbol set of the other platform)
// to glyphs of the Material Icons font. Views never name a glyph themselves.

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace lirra {

class SymbolTable
{
public:
    struct Entry {
        const char *symbol;   // the design's name, e.g. "play.fill"
        const char *material; // the Material Icons name, e.g. "play_arrow"
        char32_t codePoint;
    };

    static const QList<Entry> &entries();
    static std::optional<Entry> find(QStringView symbol);

    // The glyph shown for a name missing from the table: a circled question mark, so a gap in
    // the table is visible on screen instead of an empty square.
    static constexpr char32_t fallbackCodePoint = 0xe8fd; // help_outline
    static constexpr const char *fallbackMaterialName = "help_outline";

    // The code point to draw for a symbol name; an unknown name logs a warning (once per name)
    // and gives the fallback.
    static char32_t codePointFor(QStringView symbol);
    // The same as a one-character string for a text item set in the icon font.
    static QString glyphFor(QStringView symbol);
};

} // namespace lirra
