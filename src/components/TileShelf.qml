pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// A horizontally scrolling row of library tiles over a TileListModel (200 points wide, 12
// apart), with one context menu and the add-to-playlist sheet for the whole row (made at their
// first use); tiles are built as they scroll into view. `tileClicked(row, itemId)` is the page's
// (it opens the item).
ListView {
    id: shelf

    required property TileListModel tiles
    property real tileWidth: 200
    readonly property real textHeight: 36

    signal tileClicked(int row, string itemId)

    model: tiles
    orientation: ListView.Horizontal
    spacing: Theme.spacingL
    leftMargin: Theme.padding
    rightMargin: Theme.padding
    implicitHeight: tileWidth + 8 + textHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: false
    activeFocusOnTab: true

    delegate: ItemView {
        id: tile
        width: shelf.tileWidth
        focus: ListView.isCurrentItem
        // Tab walks the tiles: the one it reaches is the current one (arrows go on from it).
        onActiveFocusChanged: if (activeFocus) shelf.currentIndex = index
        onAction: name => {
            shelf.currentIndex = index
            shelf.tiles.trigger(index, name)
        }
        onClicked: {
            shelf.currentIndex = index
            shelf.tileClicked(index, itemId)
        }
        onMenuRequested: (x, y) => {
            shelf.currentIndex = index
            const menu = shelf.menu()
            menu.row = index
            menu.openAt(shelf.tiles.menuEntries(index), tile, x, y)
        }
    }

    function menu() { return lazyMenu.get() }
    function sheet() { return lazySheet.get() }

    MadeOnFirstUse {
        id: lazyMenu
        owner: shelf
        component: Component {
            EntryMenu {
                objectName: "tileMenu"
                property int row: -1
                onChosen: (action, argument) => {
                    if (action === "addToPlaylist")
                        shelf.sheet().openForItem(shelf.tiles, shelf.tiles.idAt(row))
                    else
                        shelf.tiles.trigger(row, action)
                }
            }
        }
    }

    MadeOnFirstUse {
        id: lazySheet
        owner: shelf
        component: Component {
            AddToPlaylistSheet {
                objectName: "shelfAddToPlaylistSheet"
                userContext: shelf.tiles ? shelf.tiles.userContext : null
            }
        }
    }
}
