pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The playlist page's toolbar item, the "…" menu (queue, instant mix, edit); the window's
// toolbar loads it with the page handed in.
ToolbarButton {
    id: more
    required property PlayListPage page
    objectName: "playlistMoreButton"
    symbol: "ellipsis"
    toolTip: qsTr("More")
    onClicked: moreMenu.openAt(more.page.viewModel.moreMenuEntries, more, more.width - 220, more.height + 4)
    EntryMenu {
        id: moreMenu
        objectName: "playlistMoreMenu"
        onChosen: (action) => {
            if (action === "editPlaylist")
                more.page.showEditSheet = true
            else
                more.page.viewModel.trigger(action)
        }
    }
}
