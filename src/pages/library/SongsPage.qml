pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// Every song of the library as one list of track rows that grows page by page while it
// scrolls, with the song count as the subtitle, a Filter menu (favourites only) and a Sort menu
// (key and order) in the toolbar, a refresh (F5, Ctrl+R) and an empty state. Only the first
// appearance loads; a choice in a menu or a refresh reloads from the first page. The view model
// holds every rule.
FocusScope {
    id: page
    objectName: "songsPage"

    property var destination
    property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property string subtitle: LayoutEnvironment.usesTabBarLayout ? "" : vm.subtitle
    // The window toolbar loads this file beside the title, with this page as its `page`.
    readonly property url toolbarSource: Qt.resolvedUrl("SongsToolbar.qml")

    // Set once every binding is in place (the view model has its session).
    property bool completed: false
    readonly property bool onScreen: completed && visible
                                     && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) vm.loadIfIdle()
    Component.onCompleted: completed = true

    SongsPageViewModel {
        id: vm
        userContext: page.userContext
        onReordered: list.showFromTop()
    }

    TrackList {
        id: list
        objectName: "songsTrackList"
        anchors.fill: parent
        anchors.margins: 8
        tracks: vm.tracks
        variant: TrackRow.Three
        showsFooter: false
        bottomMargin: LayoutEnvironment.nowPlayingBarInset
        focus: true
        onRowShown: (row) => vm.rowShown(row)
    }

    SongListEmptyState {
        objectName: "songsEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: vm.showEmptyState
        title: vm.emptyTitle
        symbol: vm.emptySymbol
        description: vm.emptyDescription
    }
    SongListEmptyState {
        objectName: "songsErrorState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: vm.showErrorState
        title: qsTr("The songs could not be loaded")
        symbol: "exclamationmark.triangle.fill"
        description: vm.errorText
        actionText: qsTr("Try Again")
        onActionTriggered: vm.load()
    }

    Shortcut {
        // Qt 6.4's qmllint does not find QtQuick's StandardKey (an enum of a value type).
        sequences: [StandardKey.Refresh, "Ctrl+R"] // qmllint disable unqualified
        enabled: page.onScreen
        onActivated: vm.load()
    }
}
