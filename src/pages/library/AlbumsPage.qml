pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// Every album of the library as a grid of tiles, in the stored sort and filter (toolbar menus
// "Filter" and "Sort"), paged from the server as the grid scrolls; the subtitle counts the
// albums. The list is kept between appearances; F5 reloads it.
FocusScope {
    id: page
    objectName: "albumsPage"

    property var destination: ({})
    property UserContext userContext: AppShell.userContext
    property bool isNarrow: false
    readonly property alias viewModel: vm
    readonly property string subtitle: vm.subtitle

    // The window toolbar loads this file beside the title, with this page as its `page`.
    readonly property url toolbarSource: Qt.resolvedUrl("AlbumsToolbar.qml")

    AlbumGridViewModel {
        id: vm
        userContext: page.userContext
    }

    AlbumTileGrid {
        anchors.fill: parent
        anchors.leftMargin: Theme.padding
        anchors.rightMargin: 0
        viewModel: vm
        tiles: vm.tiles
        onTileClicked: (row, itemId) => vm.open(row)
        narrow: page.isNarrow
        focus: true
    }

    EmptyState {
        shown: vm.isEmpty
        title: vm.emptyTitle
        symbol: vm.emptySymbol
        description: vm.emptyDescription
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
