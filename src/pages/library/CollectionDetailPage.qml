import QtQuick
import Lirra

// A collection's albums in name order, with "Shuffle all" and "Shuffle favorites" above them;
// the subtitle counts the albums. Reloads on every appearance.
AlbumDetailGridPage {
    id: page
    objectName: "collectionDetailPage"

    property var destination: ({})
    property UserContext userContext: AppShell.userContext
    readonly property string subtitle: vm.subtitle

    viewModel: CollectionDetailViewModel {
        id: vm
        userContext: page.userContext
        route: page.destination && page.destination.route !== undefined ? page.destination.route : undefined
    }
    onShuffleRequested: favoritesOnly => vm.shuffleCollection(favoritesOnly)
}
