import QtQuick
import QtQuick.Controls as C
import Lirra

// A context menu drawn from the entries a C++ menu builder made ({kind, action, argument,
// title, text, symbol, destructive, children}); the chosen entry comes back as `chosen`. One
// menu serves a whole list: open it with the row's entries each time.
C.Menu {
    id: menu

    property var entries: []
    property var _made: []

    signal chosen(string action, string argument)

    function openAt(list, item, x, y) {
        entries = list
        rebuild()
        popup(item, x, y)
    }

    function rebuild() {
        while (menu.count > 0) {
            const taken = menu.takeItem(0)
            if (taken && _made.indexOf(taken) < 0)
                taken.destroy()
        }
        for (const made of _made)
            made.destroy()
        _made = []
        addEntries(menu, entries)
    }

    function addEntries(target, list) {
        for (const e of list) {
            if (e.kind === "divider") {
                const s = separatorComponent.createObject(target.contentItem)
                _made.push(s)
                target.addItem(s)
            } else if (e.kind === "submenu") {
                const m = submenuComponent.createObject(target, { title: e.text, symbol: e.symbol })
                _made.push(m)
                addEntries(m, e.children)
                target.addMenu(m)
            } else {
                const i = itemComponent.createObject(target.contentItem, { entry: e })
                _made.push(i)
                target.addItem(i)
            }
        }
    }

    topPadding: 5
    bottomPadding: 5
    leftPadding: 5
    rightPadding: 5
    background: Rectangle {
        implicitWidth: 220
        color: Theme.menuBackground
        radius: 7
        border.width: 1
        border.color: Theme.fieldBorder
    }
    delegate: submenuItem

    component EntryRow: Row {
        id: entryRow
        property string symbol
        property string label
        property string subtitle
        property color tint: Theme.primary
        property bool chevron: false
        spacing: Theme.spacing
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            name: entryRow.symbol
            visible: true
            size: 13
            color: entryRow.tint
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: entryRow.label
                color: entryRow.tint
                font.pixelSize: 13
                textFormat: Text.PlainText
            }
            Text {
                objectName: "menuEntrySubtitle"
                visible: entryRow.subtitle.length > 0
                text: entryRow.subtitle
                color: entryRow.tint
                opacity: 0.7
                font.pixelSize: Theme.captionSize
                textFormat: Text.PlainText
            }
        }
    }

    Component {
        id: itemComponent
        C.MenuItem {
            id: item
            property var entry: ({})
            objectName: "menu_" + entry.action + (entry.argument ? "_" + entry.argument : "")
            text: entry.text || ""
            implicitWidth: Math.max(210, row.implicitWidth + leftPadding + rightPadding)
            implicitHeight: item.entry.subtitle ? 38 : 26
            leftPadding: 8
            rightPadding: 12
            onTriggered: menu.chosen(entry.action, entry.argument || "")
            contentItem: EntryRow {
                id: row
                symbol: item.entry.symbol || ""
                label: item.entry.title || ""
                subtitle: item.entry.subtitle || ""
                tint: item.highlighted ? "white" : (item.entry.destructive ? Theme.destructive : Theme.primary)
            }
            background: Rectangle {
                radius: Theme.radiusXS
                color: item.highlighted ? Theme.accent : "transparent"
            }
        }
    }

    Component {
        id: separatorComponent
        C.MenuSeparator {
            topPadding: 4
            bottomPadding: 4
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
    }

    Component {
        id: submenuComponent
        C.Menu {
            id: sub
            property string symbol
            objectName: "menu_submenu"
            topPadding: 5
            bottomPadding: 5
            leftPadding: 5
            rightPadding: 5
            background: Rectangle {
                implicitWidth: 200
                color: Theme.menuBackground
                radius: 7
                border.width: 1
                border.color: Theme.fieldBorder
            }
        }
    }

    Component {
        id: submenuItem
        C.MenuItem {
            id: parentItem
            objectName: subMenu ? "menu_submenuItem" : ""
            implicitWidth: Math.max(210, parentRow.implicitWidth + leftPadding + rightPadding + 16)
            implicitHeight: 26
            leftPadding: 8
            rightPadding: 8
            contentItem: EntryRow {
                id: parentRow
                // A property of the object given here, which qmllint cannot know.
                symbol: parentItem.subMenu ? parentItem.subMenu.symbol : "" // qmllint disable type
                label: parentItem.subMenu ? parentItem.subMenu.title.replace(/&&/g, "&") : ""
                tint: parentItem.highlighted ? "white" : Theme.primary
            }
            arrow: SymbolImage {
                x: parentItem.width - width - 6
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 10
                color: parentItem.highlighted ? "white" : Theme.secondary
            }
            background: Rectangle {
                radius: Theme.radiusXS
                color: parentItem.highlighted ? Theme.accent : "transparent"
            }
        }
    }
}
