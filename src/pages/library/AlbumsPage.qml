import QtQuick
import Lirra

// Every album of the library as a grid of tiles, in the stored sort and filter (toolbar menus
// "Filter" and "Sort"), paged from the server as the grid scrolls; the subtitle counts the
// albums. The list is kept between appearances; F5 reloads it.
FocusScope {
    id: page
    objectName: "albumsPage"

    property var destination: ({})
    property var userContext: AppShell.userContext
    property bool isNarrow: false
    readonly property alias viewModel: vm
    readonly property string subtitle: vm.subtitle

    property Component toolbarContent: Component {
        ListToolbarMenus { vm: page.viewModel }
    }

    AlbumGridViewModel {
        id: vm
        userContext: page.userContext
    }

    AlbumTileGrid {
        anchors.fill: parent
        anchors.leftMargin: Theme.padding + 4
        anchors.rightMargin: 4
        viewModel: vm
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
        enabled: page.visible
        onActivated: vm.refresh()
    }

    onVisibleChanged: if (visible) vm.appeared()
    Component.onCompleted: if (visible) vm.appeared()
}
