import QtQuick
import QtQuick.Controls as C
import Lirra

// The user's collections, one row each (artwork or a grid symbol, the name), in name order;
// a click opens the collection's albums, the menu plays, shuffles or starts an instant mix.
// The subtitle counts the collections. Reloads on every appearance and on F5.
FocusScope {
    id: page
    objectName: "collectionsPage"

    property var destination: ({})
    property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property string subtitle: vm.subtitle

    CollectionsPageViewModel {
        id: vm
        userContext: page.userContext
    }

    LibraryRowList {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        viewModel: vm
        symbol: "square.grid.2x2"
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
