import QtQuick
import Lirra

// The library overview (compact layout): six category rows, then a grid of the 100 albums added
// last. It loads once, when it first comes on screen; pulling down past the top or F5 loads
// again. Everything it shows and does is LibraryPageViewModel's.
FocusScope {
    id: page
    objectName: "libraryPage"

    property UserContext userContext: AppShell.userContext
    property var destination
    readonly property alias viewModel: vm
    readonly property bool narrow: false

    LibraryPageViewModel {
        id: vm
        userContext: page.userContext
    }

    Component.onCompleted: vm.loadIfIdle()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5 || (event.key === Qt.Key_R && (event.modifiers & Qt.ControlModifier))) {
            vm.load()
            event.accepted = true
        }
    }

    TileGrid {
        id: grid
        objectName: "libraryGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - grid.spacing
        tiles: vm.recentAlbums
        narrow: page.narrow
        bottomMargin: 16 + LayoutEnvironment.nowPlayingBarInset
        onTileClicked: row => vm.openAlbum(row)
        // Pull to refresh: let go past the top.
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < originY - 60) vm.load()

        // The grid builds its header unbound; its width and view model are handed in below.
        header: LibraryCategoryRows {}
    }
    // The grid stands 16 in from the page's leading edge; the rows' symbols line up with it.
    Binding {
        target: grid.headerItem
        property: "width"
        value: page.width - 16
    }
    Binding {
        target: grid.headerItem
        property: "viewModel"
        value: vm
    }
}
