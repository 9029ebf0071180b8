import QtQuick
import QtQuick.Templates as T
import Lirra

// A plain symbol button that grows by a tenth under the pointer (DefaultButtonEffect), with a
// visible focus ring for the keyboard.
T.AbstractButton {
    id: root

    property string symbol
    property real symbolSize: 16
    property color tint: Theme.primary

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitWidth: icon.implicitWidth
    implicitHeight: icon.implicitHeight
    opacity: pressed ? 0.6 : 1

    DefaultButtonEffect {}

    contentItem: SymbolImage {
        id: icon
        name: root.symbol
        size: root.symbolSize
        color: root.tint
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: Theme.radiusXS
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: root.visualFocus
    }
}
