import QtQuick
import Lirra

// A downloaded playlist: its downloaded tracks in playlist order, from the download store.
FocusScope {
    id: page
    objectName: "offlinePlaylistDetailPage"

    property var destination
    readonly property alias viewModel: vm

    OfflinePlaylistDetailViewModel {
        id: vm
        userContext: AppShell.userContext
        route: page.destination ? page.destination.route : undefined
    }
    OfflineDetailView {
        anchors.fill: parent
        focus: true
        viewModel: vm
        rowVariant: TrackRow.Two
    }
}
