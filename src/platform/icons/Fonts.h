#pragma once

#include <QString>

namespace lirra {

// Loads the icon font and sets the application's text font. Call once after the
// QGuiApplication exists and before any window is created; calling again does nothing.
void installFonts();

// The family of the icon font, loading it on first use; empty when the font file is missing.
QString symbolFontFamily();

// Where the icon font is read from.
QString symbolFontPath();

} // namespace lirra
