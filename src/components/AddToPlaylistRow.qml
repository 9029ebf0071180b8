import QtQuick
import Lirra

// One row of the add-to-playlist sheet: a symbol and a name; a click, Return or Space picks it.
FocusScope {
    id: row
    property string symbol
    property string label
    property color tint: Theme.primary
    signal picked()
    implicitHeight: 34
    activeFocusOnTab: true
    Keys.onReturnPressed: row.picked()
    Keys.onSpacePressed: row.picked()

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: area.pressed ? Theme.withOpacity(Theme.primary, 0.16)
                            : (area.containsMouse || row.activeFocus ? Theme.withOpacity(Theme.primary, 0.08) : "transparent")
        border.width: row.activeFocus && KeyboardFocus.shown ? 1 : 0
        border.color: Theme.accent
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        width: parent.width - 20
        spacing: Theme.spacingM
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            name: row.symbol
            size: 14
            color: row.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            text: row.label
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.picked()
    }
}
