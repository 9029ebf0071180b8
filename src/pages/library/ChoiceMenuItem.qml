import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// A menu entry that is chosen or not (a picker's row, a toggle): a checkmark at the left while
// chosen, the entry's own symbol and its title.
C.MenuItem {
    id: item

    property string symbol
    property bool chosen: false
    readonly property color _ink: item.highlighted ? "white" : Theme.primary

    implicitWidth: Math.max(220, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 12

    contentItem: RowLayout {
        spacing: Theme.spacingS
        SymbolImage {
            objectName: "choiceMark"
            Layout.preferredWidth: 14
            name: "checkmark"
            size: 12
            opacity: item.chosen ? 1 : 0
            color: item._ink
        }
        SymbolImage {
            visible: item.symbol.length > 0
            Layout.preferredWidth: 16
            name: item.symbol
            size: 14
            color: item._ink
        }
        Text {
            Layout.fillWidth: true
            text: item.text
            color: item._ink
            font.pixelSize: Theme.bodySize
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    indicator: null

    background: Rectangle {
        x: 5
        width: item.width - 10
        height: item.height
        radius: 5
        color: Theme.accent
        visible: item.highlighted
    }
}
