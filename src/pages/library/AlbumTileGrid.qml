import QtQuick
import Lirra

// The album grid of a paged album page: the tiles of its view model, each tile coming into view
// (also a recycled one) as the next-page trigger, a click opening the album. `header` sits above
// the tiles; the last row keeps clear of the floating now-playing bar.
TileGrid {
    id: grid
    objectName: "albumGrid"

    required property PagedListViewModel viewModel

    leftMargin: 4
    rightMargin: 4
    topMargin: header ? 0 : Theme.padding
    bottomMargin: Theme.padding + LayoutEnvironment.nowPlayingBarInset
    onTileShown: row => grid.viewModel.rowAppeared(row)

    Connections {
        target: grid.viewModel
        ignoreUnknownSignals: true
        function onReordered() { grid.showFromTop() }
    }
}
