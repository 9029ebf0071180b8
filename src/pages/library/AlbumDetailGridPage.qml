import QtQuick
import QtQuick.Controls as C
import Lirra

// The shared body of the collection and genre pages: the "Shuffle all" and "Shuffle favorites"
// buttons above the album grid (both gone, with the grid, while the page is in its empty
// state), the empty state, reload on every appearance and on F5.
FocusScope {
    id: page

    required property AlbumTilesViewModel viewModel
    property bool isNarrow: false
    property string emptyObjectName

    signal shuffleRequested(bool favoritesOnly)

    AlbumTileGrid {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: Theme.padding
        anchors.rightMargin: 0
        visible: !page.viewModel.isEmpty
        viewModel: page.viewModel
        tiles: page.viewModel.tiles
        onTileClicked: (row, itemId) => page.viewModel.open(row)
        narrow: page.isNarrow
        focus: true
        // The view builds its header unbound: the header reaches nothing of this file, its
        // width and its signal are wired up below.
        header: Item {
            id: header
            signal shuffleRequested(bool favoritesOnly)
            height: buttons.height + 16 + 8 + Theme.padding
            Row {
                id: buttons
                y: 16
                spacing: Theme.spacing
                ShuffleButton {
                    objectName: "shuffleAllButton"
                    iconName: "infinity"
                    text: qsTr("Shuffle all")
                    onClicked: header.shuffleRequested(false)
                }
                ShuffleButton {
                    objectName: "shuffleFavoritesButton"
                    iconName: "heart"
                    text: qsTr("Shuffle favorites")
                    onClicked: header.shuffleRequested(true)
                }
            }
        }
    }

    Binding {
        target: grid.headerItem
        property: "width"
        value: grid.width
    }
    Connections {
        target: grid.headerItem
        function onShuffleRequested(favoritesOnly) { page.shuffleRequested(favoritesOnly) }
    }

    EmptyState {
        shown: page.viewModel.isEmpty
        title: page.viewModel.emptyTitle
        symbol: page.viewModel.emptySymbol
        description: page.viewModel.emptyDescription
    }

    Shortcut {
        sequence: "F5"
        enabled: page.onScreen
        onActivated: page.viewModel.refresh()
    }

    // On screen: shown and not on its way in or out of the stack.
    readonly property bool onScreen: visible && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) page.viewModel.appeared()
    Component.onCompleted: if (onScreen) page.viewModel.appeared()
}
