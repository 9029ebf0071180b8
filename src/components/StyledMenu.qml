import QtQuick
import QtQuick.Controls as C
import Lirra

// A menu in the window's dark look; its actions become StyledMenuItem entries, which show
// their shortcuts.
C.Menu {
    id: menu

    topPadding: 5
    bottomPadding: 5
    delegate: StyledMenuItem {}

    background: Rectangle {
        implicitWidth: 220
        color: Theme.controlBackground
        radius: 8
        border.width: 1
        border.color: Theme.fieldBorder
    }
}
