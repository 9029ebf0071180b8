import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// A menu entry in the window's dark look: an optional symbol, the title and, at the right, the
// shortcut of its action. The entry under the pointer or reached with the arrow keys is drawn
// on the accent colour. "&&" in a title shows one "&"; a single "&" marks no mnemonic here.
C.MenuItem {
    id: item

    property string symbol
    property color tint: Theme.primary
    // An action's own shortcut, or the keys a command bound elsewhere names (`keys`).
    readonly property string shortcutText: !action ? ""
        // A property of the object given here, which qmllint cannot know.
        : Utils.shortcutText(action.keys !== undefined ? action.keys : action.shortcut) // qmllint disable type
    readonly property color _ink: item.highlighted && item.enabled ? "white" : item.tint

    implicitWidth: Math.max(220, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 28
    leftPadding: 12
    rightPadding: 12
    opacity: enabled ? 1 : 0.4

    contentItem: RowLayout {
        spacing: Theme.spacing
        SymbolImage {
            visible: item.symbol.length > 0
            Layout.preferredWidth: 16
            name: item.symbol
            size: 14
            color: item._ink
        }
        Text {
            objectName: "menuItemText"
            Layout.fillWidth: true
            text: item.text.replace(/&&/g, "\u0001").replace(/&/g, "").replace(/\u0001/g, "&")
            color: item._ink
            font.pixelSize: Theme.bodySize
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "shortcutText"
            visible: text.length > 0
            Layout.leftMargin: 16
            text: item.shortcutText
            color: item.highlighted && item.enabled ? "white" : Theme.secondary
            font.pixelSize: Theme.bodySize
            textFormat: Text.PlainText
        }
    }

    background: Rectangle {
        x: 5
        width: item.width - 10
        height: item.height
        radius: 5
        color: Theme.accent
        visible: item.highlighted && item.enabled
    }
}
