pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// A titled, horizontally scrolling row of album tiles (200 points wide, 12 apart) over a
// TileListModel, with one context menu and add-to-playlist sheet for the row. Tiles are built as
// they scroll into view. `tileClicked(itemId)` is the page's (it opens the album).
Column {
    id: root

    required property TileListModel tiles
    property string title
    readonly property alias list: row

    signal tileClicked(string itemId)

    spacing: Theme.spacing

    Text {
        x: Theme.padding
        width: root.width - 2 * Theme.padding
        text: root.title
        color: Theme.primary
        font.pixelSize: Theme.title3Size
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    ListView {
        id: row
        objectName: "albumRowList"
        width: root.width
        height: 200 + 8 + 36 + 8 // the tile, its two text lines, room for the focus ring
        orientation: ListView.Horizontal
        model: root.tiles
        spacing: Theme.spacingL
        leftMargin: Theme.padding
        rightMargin: Theme.padding
        clip: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        topMargin: 4

        delegate: ItemView {
            id: tile
            objectName: "albumTile_" + index
            width: 200
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) row.currentIndex = index
            onAction: name => {
                row.currentIndex = index
                root.tiles.trigger(index, name)
            }
            onClicked: {
                row.currentIndex = index
                root.tileClicked(itemId)
            }
            onMenuRequested: (x, y) => {
                row.currentIndex = index
                menu.row = index
                menu.openAt(root.tiles.menuEntries(index), tile, x, y)
            }
        }
    }

    EntryMenu {
        id: menu
        objectName: "albumRowMenu"
        property int row: -1
        onChosen: (action, argument) => {
            if (action === "addToPlaylist")
                addSheet.openForItem(root.tiles, root.tiles.idAt(row))
            else
                root.tiles.trigger(row, action)
        }
    }

    AddToPlaylistSheet {
        id: addSheet
        objectName: "albumRowAddToPlaylistSheet"
        userContext: root.tiles ? root.tiles.userContext : null
    }
}
