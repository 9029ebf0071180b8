import QtQuick
import Lirra

// A symbol of the design drawn with its Material Icons glyph. `size` is the symbol's point
// size as the design gives it; the glyph is set a little larger so that its visible shape
// matches a symbol of that size.
Text {
    id: root

    property string name
    property real size: 13
    readonly property bool known: name.length > 0 && Symbols.contains(name)
    readonly property real glyphScale: 1.2

    text: name.length > 0 ? Symbols.glyph(name) : ""
    visible: name.length > 0 && size > 0
    color: Theme.primary
    font.family: Symbols.fontFamily
    font.pixelSize: Math.max(1, Math.round(size * glyphScale))
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
