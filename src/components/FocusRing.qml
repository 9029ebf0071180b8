import QtQuick
import Lirra

// The keyboard-focus mark of a control: an accent outline just outside its bounds. Place it
// inside the control and set `shown` (a button's visualFocus, a field's activeFocus). It takes
// no input and no space in layouts.
Rectangle {
    id: ring

    property bool shown: false
    property real offset: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -offset
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: true
    visible: shown
    z: 100
}
