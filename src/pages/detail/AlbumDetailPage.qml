pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// An album: the header (artwork, title, the album artist as a link, the first genre as a link
// and the year, Play and Shuffle) in a column at the leading side, the tracks beside it in one
// section per disc when there are several, and the song count and length under them. The
// toolbar's "…" menu holds Go to Artist, Play Next, Play Later, Instant Mix, Favorite or
// Unfavorite and Download. Opened for a track, the page scrolls it to the middle and
// highlights it for a moment each time it comes on screen. Nothing shows until the tracks have
// arrived; a failed load says why, and coming back to the page tries again. Every rule lives in
// AlbumDetailPageViewModel; this file only draws it.
FocusScope {
    id: page
    objectName: "albumDetailPage"

    property var destination
    property UserContext userContext: AppShell.userContext
    // The narrow layout (the header as the list's first row); never chosen on this platform.
    property bool isNarrow: false
    readonly property alias viewModel: vm
    readonly property alias trackList: list

    // The window toolbar loads this file beside the title, with this page as its `page`.
    readonly property url toolbarSource: Qt.resolvedUrl("AlbumDetailToolbar.qml")

    AlbumDetailPageViewModel {
        id: vm
        userContext: page.userContext
        route: page.destination ? page.destination.route : undefined
        focusedTrackId: page.destination && page.destination.arguments && page.destination.arguments.focusedTrackId
                        ? page.destination.arguments.focusedTrackId : ""
        onAlbumChanged: page.refreshLater()
        onUserContextChanged: page.refreshLater()
    }
    // The focus runs once the tracks are in (never on a failed load: that would retry at once).
    readonly property bool loaded: vm.isLoaded
    onLoadedChanged: if (loaded) refreshLater()

    // On screen: shown, and on its navigation stack the page on top (or coming to the top).
    readonly property bool onScreen: visible && (C.StackView.view === null
                                                 || C.StackView.status === C.StackView.Activating
                                                 || C.StackView.status === C.StackView.Active)
    // Each time the page comes on screen: a load while the tracks are missing, else the focus of
    // the track it was opened for.
    // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
    function refreshLater() { Qt.callLater(page.refresh) } // qmllint disable type
    function refresh() {
        if (!page.onScreen)
            return
        if (!vm.isLoaded) {
            if (!vm.isLoading)
                vm.load()
        } else if (vm.focusRow() >= 0) {
            focusTimer.restart()
        }
    }
    onOnScreenChanged: {
        if (!onScreen) {
            focusTimer.stop()
            clearTimer.stop()
            vm.highlightedTrackId = ""
        }
        refreshLater()
    }
    Component.onCompleted: refreshLater()

    Timer {
        id: focusTimer
        interval: 150
        onTriggered: {
            const row = vm.focusRow()
            if (row < 0)
                return
            list.positionViewAtIndex(row, ListView.Center)
            list.currentIndex = row
            vm.highlightedTrackId = vm.focusedTrackId
            clearTimer.restart()
        }
    }
    Timer {
        id: clearTimer
        interval: 900 + 200
        onTriggered: vm.highlightedTrackId = ""
    }

    Text {
        objectName: "albumError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !vm.isLoaded && !vm.isLoading && vm.errorText.length > 0
        text: qsTr("The album could not be loaded: %1").arg(vm.errorText)
        color: Theme.secondary
        font.pixelSize: Theme.subheadlineSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Item {
        id: content
        anchors.fill: parent
        visible: vm.isLoaded

        AlbumDetailHeader {
            id: sideHeader
            objectName: "albumHeaderColumn"
            visible: !page.isNarrow
            x: Theme.padding
            y: Theme.padding + (vm.tracks.discCount === 1 ? 20 : 0)
            width: 240
            viewModel: vm
        }

        TrackList {
            id: list
            objectName: "albumTrackList"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: page.isNarrow ? parent.left : sideHeader.right
            anchors.right: parent.right
            anchors.leftMargin: Theme.padding
            anchors.rightMargin: Theme.padding
            topMargin: Theme.padding
            bottomMargin: LayoutEnvironment.nowPlayingBarInset + Theme.padding
            // The keyboard reaches the rows by Tab; a page just opened marks none of them.
            focus: false
            tracks: vm.tracks
            variant: TrackRow.One
            highlightedTrackId: vm.highlightedTrackId
            header: page.isNarrow ? page.narrowHeader : null
            section.property: vm.tracks.discCount === 1 ? "" : "discTitle"
            section.criteria: ViewSection.FullString
            section.delegate: page.discHeader
        }
    }

    // A view cannot build a component of this file, so the disc titles and, in the narrow
    // layout, the header as the list's first row come from files of their own; the header gets
    // the view model here.
    readonly property Component discHeader: Qt.createComponent("AlbumDiscHeader.qml", Component.PreferSynchronous, page)
    readonly property Component narrowHeader: Qt.createComponent("AlbumDetailHeader.qml", Component.PreferSynchronous, page)
    Binding {
        target: list.headerItem
        when: page.isNarrow && list.headerItem !== null
        property: "viewModel"
        value: vm
    }
    Binding {
        target: list.headerItem
        when: page.isNarrow && list.headerItem !== null
        property: "width"
        value: list.width
    }
}
