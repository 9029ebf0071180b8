pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// A grid of library tiles over a TileListModel: adaptive columns of at least 180 points with
// 24 points between them, one context menu, the add-to-playlist sheet and the delete
// confirmation for the whole grid. `tileClicked(row, itemId)` is the page's (it opens the
// item); `tileShown(row)` tells it a tile came into view, also a recycled one (the next-page
// trigger). `header` and `footer` are the grid's.
GridView {
    id: grid

    required property TileListModel tiles
    property bool narrow: false
    // The last column's spacing lies inside the view's right edge: the tiles take width - spacing.
    // A property of the object given here, which qmllint cannot know.
    readonly property real spacing: Utils.gridMetrics(narrow, 0).spacing // qmllint disable type
    // Left and right margins (room for the focus ring at the edges) come off the width too.
    readonly property var metrics: Utils.gridMetrics(narrow, Math.max(0, width - leftMargin - rightMargin - spacing))
    readonly property real textHeight: 36

    signal tileClicked(int row, string itemId)
    signal tileShown(int row)

    // Qt 6.4's GridView pools no tiles while it scrolls (every tile that comes into view is
    // made anew, reuseItems or not); the reuse below matters once it does.
    // A tile recycled from another model would go on showing that model's row (the reused
    // delegate's texts are not refreshed from the new model), while its menu and clicks act on
    // the new one. A new model therefore starts with an empty pool: the model changes while
    // reuse is off, so the pool is drained and the old model's tiles are destroyed, not pooled.
    Component.onCompleted: model = tiles
    onTilesChanged: {
        reuseItems = false
        model = tiles
        reuseItems = true
    }
    clip: true
    focus: true
    keyNavigationEnabled: true
    reuseItems: true
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    cellWidth: metrics.itemWidth + metrics.spacing
    cellHeight: metrics.itemWidth + 8 + textHeight + metrics.spacing
    highlightFollowsCurrentItem: false
    C.ScrollBar.vertical: C.ScrollBar {}

    delegate: ItemView {
        id: tile
        width: grid.metrics.itemWidth
        focus: GridView.isCurrentItem
        onActiveFocusChanged: if (activeFocus) grid.currentIndex = index
        Component.onCompleted: grid.tileShown(index)
        GridView.onReused: grid.tileShown(index)
        onAction: name => {
            grid.currentIndex = index
            grid.tiles.trigger(index, name)
        }
        onClicked: {
            grid.currentIndex = index
            grid.tileClicked(index, itemId)
        }
        onMenuRequested: (x, y) => {
            grid.currentIndex = index
            grid.openMenu(index, tile, x, y)
        }
    }

    // A new order or filter: back to the first row, the view at its top (margin and header
    // included).
    function showFromTop() {
        if (count > 0)
            currentIndex = 0
        contentY = originY - topMargin
    }

    function openMenu(row, item, x, y) {
        const menu = lazyMenu.get()
        menu.row = row
        menu.openAt(tiles.menuEntries(row), item, x, y)
    }

    // The menu, the sheet and the confirmation are made the first time they are asked for: a
    // grid that never opens them builds none of them.
    MadeOnFirstUse {
        id: lazyMenu
        owner: grid
        component: Component {
            EntryMenu {
                id: tileMenu
                objectName: "tileMenu"
                property int row: -1
                onChosen: (action, argument) => {
                    if (action === "addToPlaylist") {
                        lazySheet.get().openForItem(grid.tiles, grid.tiles.idAt(tileMenu.row))
                    } else if (action === "delete") {
                        const dialog = lazyDeleteDialog.get()
                        dialog.row = tileMenu.row
                        dialog.text = qsTr("Are you sure you want to delete '%1'?").arg(grid.tiles.titleAt(tileMenu.row))
                        dialog.open()
                    } else {
                        grid.tiles.trigger(tileMenu.row, action)
                    }
                }
            }
        }
    }

    MadeOnFirstUse {
        id: lazySheet
        owner: grid
        component: Component {
            AddToPlaylistSheet {
                objectName: "tileAddToPlaylistSheet"
                userContext: grid.tiles ? grid.tiles.userContext : null
            }
        }
    }

    MadeOnFirstUse {
        id: lazyDeleteDialog
        owner: grid
        component: Component {
            ConfirmDialog {
                id: deleteDialog
                objectName: "deleteConfirmation"
                property int row: -1
                title: qsTr("Delete Playlist")
                onAccepted: grid.tiles.deleteConfirmed(deleteDialog.row)
            }
        }
    }
}
