import QtQuick
import QtQuick.Controls as C
import Lirra

// A menu drawn from entries a view model built ({kind: "action"|"divider", action, text,
// symbol}); the chosen entry's action comes back through `chosen`. Rebuilt each time it opens.
C.Menu {
    id: menu

    property var entries: []
    signal chosen(string action)

    function openFrom(list, item, x, y) {
        entries = list
        popup(item, x, y)
    }

    onEntriesChanged: rebuild()

    function rebuild() {
        while (menu.count > 0) {
            const taken = menu.takeItem(0)
            if (taken)
                taken.destroy()
        }
        for (const e of entries) {
            if (e.kind === "divider")
                menu.addItem(separator.createObject(null))
            else
                menu.addItem(item.createObject(null, { entry: e }))
        }
    }

    Component {
        id: separator
        C.MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
    }

    Component {
        id: item
        C.MenuItem {
            id: menuItem
            property var entry
            objectName: "menu:" + entry.action
            text: entry.text
            onTriggered: menu.chosen(entry.action)
            contentItem: Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: menuItem.entry.symbol
                    size: 13
                    color: menuItem.highlighted ? "white" : Theme.primary
                    width: 18
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuItem.entry.text
                    font.pixelSize: 13
                    color: menuItem.highlighted ? "white" : Theme.primary
                    textFormat: Text.PlainText
                }
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        color: "#2a2a2c"
        radius: 7
        border.width: 1
        border.color: Theme.fieldBorder
    }
}
