import QtQuick
import QtQuick.Controls as C
import Lirra

// A menu in the window's dark look; its actions become StyledMenuItem entries, which show
// their shortcuts. `entries` (actions, null for a separator) are made into entries when the
// menu first opens, so a menu bar costs nothing at start-up but its titles.
C.Menu {
    id: menu

    property var entries: []
    property bool _filled: false

    topPadding: 5
    bottomPadding: 5
    delegate: StyledMenuItem {}

    function fillEntries() {
        if (menu._filled)
            return
        menu._filled = true
        for (const entry of menu.entries) {
            if (entry)
                menu.addAction(entry)
            else
                menu.addItem(separatorComponent.createObject(null))
        }
    }
    onAboutToShow: fillEntries()

    property Component separatorComponent: Component {
        C.MenuSeparator {}
    }

    background: Rectangle {
        implicitWidth: 220
        color: Theme.controlBackground
        radius: Theme.radiusM
        border.width: 1
        border.color: Theme.fieldBorder
    }
}
