pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The playlists page's toolbar items ("+" for a new playlist, and "Sort"); the window's toolbar
// loads them with the page handed in.
Row {
    id: toolbar
    required property AllPlaylistsPage page
    spacing: Theme.spacingXS

    ToolbarButton {
        objectName: "addPlaylistButton"
        symbol: "plus"
        toolTip: qsTr("New Playlist")
        onClicked: toolbar.page.showAddPlaylistPopover = true
    }
    ListToolbarMenus {
        vm: toolbar.page.viewModel
        showsFilter: false
    }
}
