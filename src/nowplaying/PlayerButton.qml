import QtQuick
import QtQuick.Controls as C
import QtQuick.Templates as T
import Lirra

// A player control: one symbol centred in a square frame whose whole area takes clicks. It grows
// a little under the pointer; a `secondary` button is drawn in the secondary colour and turns
// primary under the pointer. `help` is its tooltip.
T.AbstractButton {
    id: root

    property string symbol
    property real symbolSize: 15
    property real frameSize: 32
    property real frameHeight: frameSize
    property color symbolColor: Theme.primary
    property bool secondary: false
    property string help
    property int symbolAlignment: Qt.AlignCenter

    implicitWidth: frameSize
    implicitHeight: frameHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    opacity: enabled ? 1 : 0.35

    scale: hovered && enabled ? 1.1 : 1.0
    Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.InOutQuad } }

    Accessible.name: help.length > 0 ? help : symbol

    contentItem: Item {
        SymbolImage {
            id: glyph
            objectName: "symbol"
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: root.symbolAlignment === Qt.AlignCenter ? parent.horizontalCenter : undefined
            anchors.right: root.symbolAlignment === Qt.AlignRight ? parent.right : undefined
            name: root.symbol
            size: root.symbolSize
            color: root.secondary ? (root.hovered ? Theme.primary : Theme.secondary) : root.symbolColor
            Behavior on color { ColorAnimation { duration: 100 } }
        }
    }

    // Keyboard focus shows as a ring; a pointer click shows none.
    background: Rectangle {
        color: "transparent"
        radius: 7
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    C.ToolTip.visible: help.length > 0 && hovered
    C.ToolTip.text: help
    C.ToolTip.delay: 700
}
