import QtQuick
import Lirra

// A downloaded album: its tracks in disc and track order, from the download store.
FocusScope {
    id: page
    objectName: "offlineAlbumDetailPage"

    property var destination
    readonly property alias viewModel: vm

    OfflineAlbumDetailViewModel {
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
