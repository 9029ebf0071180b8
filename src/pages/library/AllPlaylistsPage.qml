pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The favourites tile, then the user's playlists as tiles in the stored sort (toolbar "Sort"),
// paged as the grid scrolls. "+" opens the new-playlist sheet; a tile's "Delete Playlist" asks
// first. The subtitle counts the tiles. Reloads on every appearance, when the sheet closes,
// and on F5.
FocusScope {
    id: page
    objectName: "allPlaylistsPage"

    property var destination: ({})
    property UserContext userContext: AppShell.userContext
    property bool isNarrow: false
    property bool showAddPlaylistPopover: false
    readonly property alias viewModel: vm
    readonly property string subtitle: vm.subtitle

    // The window toolbar loads this file beside the title, with this page as its `page`.
    readonly property url toolbarSource: Qt.resolvedUrl("AllPlaylistsToolbar.qml")

    AllPlaylistsPageViewModel {
        id: vm
        userContext: page.userContext
    }

    AlbumTileGrid {
        anchors.fill: parent
        anchors.leftMargin: Theme.padding
        anchors.rightMargin: 0
        objectName: "playlistGrid"
        viewModel: vm
        tiles: vm.tiles
        onTileClicked: (row, itemId) => vm.open(row)
        narrow: page.isNarrow
        focus: true
    }

    AddPlaylistFormSheet {
        objectName: "addPlaylistSheet"
        userContext: page.userContext
        presented: page.showAddPlaylistPopover
        onCreated: page.closeSheet()
        onDismissed: page.closeSheet()
    }

    function closeSheet() {
        if (!showAddPlaylistPopover)
            return
        showAddPlaylistPopover = false
        vm.load()
    }

    Shortcut {
        sequence: "F5"
        enabled: page.onScreen
        onActivated: vm.refresh()
    }

    // On screen: shown and not on its way in or out of the stack.
    readonly property bool onScreen: visible && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) vm.appeared()
    Component.onCompleted: if (onScreen) vm.appeared()
}
