pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The album page's toolbar item, the "…" menu; the window's toolbar loads it with the page
// handed in.
ToolbarButton {
    id: menuButton
    required property AlbumDetailPage page
    objectName: "albumMenuButton"
    symbol: "ellipsis"
    toolTip: qsTr("More")
    onClicked: albumMenu.openAt(menuButton.page.viewModel.menuEntries(), menuButton, 0, menuButton.height + 4)
    EntryMenu {
        id: albumMenu
        objectName: "albumMenu"
        onChosen: action => menuButton.page.viewModel.trigger(action)
    }
}
