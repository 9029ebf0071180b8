pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// A grid of library tiles over a TileListModel: adaptive columns of at least 180 points with
// 24 points between them, one context menu, the add-to-playlist sheet and the delete
// confirmation for the whole grid. `tileClicked(row, itemId)` is the page's (it opens the
// item); `tileShown(row)` tells it a tile came into view, also a recycled one (the next-page
// trigger). `header` and `footer` are the view's; `count`, `currentIndex` and `currentItem`
// are the tiles', and the arrows move the current tile across columns and rows.
//
// The tiles are drawn as a list of rows, each row the tiles of its TileRowSlice: Qt 6.4's
// GridView recycles no delegate while it scrolls (every tile coming into view is built anew,
// reuseItems or not), a ListView recycles its rows, and a recycled row keeps its tiles and
// shows them the rows of its new slice.
FocusScope {
    id: grid

    focus: true

    required property TileListModel tiles
    property bool narrow: false
    // The last column's spacing lies inside the view's right edge: the tiles take width - spacing.
    // A property of the object given here, which qmllint cannot know.
    readonly property real spacing: Utils.gridMetrics(narrow, 0).spacing // qmllint disable type
    // Left and right margins (room for the focus ring at the edges) come off the width too.
    readonly property var metrics: Utils.gridMetrics(narrow, Math.max(0, width - leftMargin - rightMargin - spacing))
    readonly property real textHeight: 36
    readonly property int columns: metrics.columns
    readonly property real cellWidth: metrics.itemWidth + metrics.spacing
    readonly property real cellHeight: metrics.itemWidth + 8 + textHeight + metrics.spacing

    readonly property int count: tiles ? tiles.count : 0
    property alias currentIndex: rows.current
    // The current tile's item, once it is built.
    property Item currentItem: null

    property alias leftMargin: list.leftMargin
    property alias rightMargin: list.rightMargin
    property alias topMargin: list.topMargin
    property alias bottomMargin: list.bottomMargin
    property alias header: list.header
    property alias footer: list.footer
    property alias headerItem: list.headerItem
    property alias footerItem: list.footerItem
    property alias boundsBehavior: list.boundsBehavior
    property alias contentY: list.contentY
    property alias originY: list.originY
    property alias contentHeight: list.contentHeight
    property alias contentItem: list.contentItem

    signal tileClicked(int row, string itemId)
    signal tileShown(int row)
    signal dragEnded()

    // A new order or filter: back to the first tile, the view at its top (margin and header
    // included).
    function showFromTop() {
        if (count > 0)
            currentIndex = 0
        list.contentY = list.originY - list.topMargin
    }

    function positionViewAtIndex(index: int, mode: int) {
        list.positionViewAtIndex(Math.floor(index / columns), mode)
    }

    function openMenu(row, item, x, y) {
        const menu = lazyMenu.get()
        menu.row = row
        menu.openAt(tiles.menuEntries(row), item, x, y)
    }

    // The first tile of the row at the top, kept while the view scrolls: when the width brings
    // another number of columns, the view goes on showing that tile at its top.
    // (Taken before the rows change; the view is moved once it has them.)
    property int _topTile: 0
    property int _keptTile: 0
    onColumnsChanged: {
        if (_topTile > 0) {
            _keptTile = _topTile
            keepingTopTile.restart()
        }
    }
    Timer {
        id: keepingTopTile
        interval: 0
        onTriggered: {
            if (grid._keptTile < grid.count)
                list.positionViewAtIndex(Math.floor(grid._keptTile / grid.columns), ListView.Beginning)
        }
    }

    // Another model gives new slices (each starts over, nothing drawn for the old model is
    // kept, so no tile goes on showing the old model's row) and new rows from the top.
    TileRows {
        id: rows
        source: grid.tiles
        columns: grid.columns
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        focus: true
        // No rows before the grid has its width: rows laid out for no width are short, and a
        // screenful of them would be built for nothing.
        model: grid.width > 0 ? rows : null
        reuseItems: true
        // "Comes into view" means on screen: the next-page trigger fires no earlier.
        cacheBuffer: 0
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        C.ScrollBar.vertical: C.ScrollBar {}
        onDragEnded: grid.dragEnded()
        onContentYChanged: grid._topTile = Math.max(0, Math.floor(contentY / grid.cellHeight)) * grid.columns

        // The view's current row is the current tile's; the view moves its own as rows come
        // and go, and is put back.
        Component.onCompleted: currentIndex = rows.currentRow
        onCurrentIndexChanged: if (currentIndex !== rows.currentRow) currentIndex = rows.currentRow
        Connections {
            target: rows
            function onCurrentChanged() { list.currentIndex = rows.currentRow }
        }

        // The arrows move the current tile (it takes the focus and comes into view); at an edge
        // the key is left to the page. Its row is brought into view first, so the tile takes the
        // focus where it is drawn (a row made current out of view is placed only after it).
        Keys.onPressed: event => {
            let to
            switch (event.key) {
            case Qt.Key_Left: to = grid.currentIndex - 1; break
            case Qt.Key_Right: to = grid.currentIndex + 1; break
            case Qt.Key_Up: to = grid.currentIndex - grid.columns; break
            case Qt.Key_Down: to = grid.currentIndex + grid.columns; break
            default: return
            }
            if (grid.currentIndex < 0)
                to = 0
            if (to < 0 || to >= grid.count)
                return
            list.positionViewAtIndex(Math.floor(to / grid.columns), ListView.Contain)
            grid.currentIndex = to
            event.accepted = true
        }

        delegate: FocusScope {
            id: tileRow
            required property int index
            readonly property int first: index * grid.columns
            width: grid.columns * grid.cellWidth
            height: grid.cellHeight
            focus: ListView.isCurrentItem

            TileRowSlice {
                id: slice
                source: grid.tiles
                first: tileRow.first
                size: grid.columns
            }

            Repeater {
                model: slice
                delegate: ItemView {
                    id: tile
                    readonly property int row: tileRow.first + index
                    readonly property bool isCurrent: tileRow.ListView.isCurrentItem && row === grid.currentIndex
                    x: index * grid.cellWidth
                    width: grid.metrics.itemWidth
                    focus: isCurrent
                    onIsCurrentChanged: grid.tileIsCurrent(tile, isCurrent)
                    onActiveFocusChanged: if (activeFocus) grid.currentIndex = row
                    // Built or recycled for another row: a tile came into view.
                    Component.onCompleted: {
                        grid.tileShown(row)
                        if (isCurrent)
                            grid.tileIsCurrent(tile, true)
                    }
                    Component.onDestruction: grid.tileIsCurrent(tile, false)
                    onRowChanged: grid.tileShown(row)
                    onAction: name => {
                        grid.currentIndex = row
                        grid.tiles.trigger(row, name)
                    }
                    onClicked: {
                        grid.currentIndex = row
                        grid.tileClicked(row, itemId)
                    }
                    onMenuRequested: (x, y) => {
                        grid.currentIndex = row
                        grid.openMenu(row, tile, x, y)
                    }
                }
            }
        }
    }

    function tileIsCurrent(tile: Item, current: bool) {
        if (current)
            currentItem = tile
        else if (currentItem === tile)
            currentItem = null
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
