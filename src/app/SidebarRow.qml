import QtQuick
import QtQuick.Templates as T
import Lirra

// One entry of the main window's sidebar: its symbol in the accent colour and its title; the
// selected entry sits on a rounded highlight, the focused one also shows a ring.
T.AbstractButton {
    id: root

    property string symbol
    property bool selected: false

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    spacing: Theme.spacing

    contentItem: Row {
        spacing: root.spacing
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            name: root.symbol
            size: 15
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            font.weight: root.selected ? Font.Medium : Font.Normal
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    background: Rectangle {
        radius: Theme.radiusS
        color: root.selected ? Theme.withOpacity(Theme.primary, 0.12)
                             : (root.hovered ? Theme.withOpacity(Theme.primary, 0.05) : "transparent")
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
