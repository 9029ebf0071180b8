import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as C
import Lirra

// A symbol button of the window toolbar: a soft rounded highlight under the pointer, a ring
// when it has the keyboard focus, and a tooltip with its name and shortcut.
T.AbstractButton {
    id: root

    property string symbol
    property real symbolSize: 15
    property string toolTip
    property color tint: Theme.primary

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitWidth: Math.max(30, implicitContentWidth + 12)
    implicitHeight: 28
    padding: 0
    Accessible.name: root.toolTip
    opacity: enabled ? 1 : 0.35

    contentItem: SymbolImage {
        name: root.symbol
        size: root.symbolSize
        color: root.tint
    }

    background: Rectangle {
        radius: Theme.radiusS
        color: root.pressed ? Theme.withOpacity(Theme.primary, 0.18)
                            : (root.hovered && root.enabled ? Theme.withOpacity(Theme.primary, 0.1) : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    C.ToolTip.visible: hovered && toolTip.length > 0
    C.ToolTip.delay: 600
    C.ToolTip.text: toolTip
}
