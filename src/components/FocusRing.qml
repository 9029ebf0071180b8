import QtQuick
import Lirra

// The keyboard-focus mark of a control: an accent outline just outside its bounds. Place it
// inside the control and set `shown` (a button's visualFocus, a tile's activeFocus). It shows
// only while the keyboard is in use (KeyboardFocus), so a click leaves no ring behind; a text
// field, whose focus a click gives on purpose, sets `evenForPointer`. It takes no input and no
// space in layouts.
Rectangle {
    id: ring

    property bool shown: false
    property bool evenForPointer: false
    property real offset: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -offset
    radius: Theme.radiusS
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    visible: shown && (evenForPointer || KeyboardFocus.shown)
    z: 100
}
