pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// A list of track rows over a TrackListModel, with one context menu and one add-to-playlist
// sheet for all rows, and the footer under the last row ("12 songs, 48 minutes"; off with
// showsFooter). The keyboard moves the current row; Return plays it, the menu key opens its
// menu. `rowShown(row)` tells a paged page that a row came into view (new or recycled; the
// cache buffer builds rows a little ahead, so a next page is asked for just before the end),
// and the last row again whenever the list is scrolled to its end.
ListView {
    id: list

    required property TrackListModel tracks
    property int variant: TrackRow.One
    property bool showsFooter: true
    // The row of this track is drawn highlighted (the album page's focused track).
    property string highlightedTrackId

    signal rowShown(int row)

    // Reaching the end again counts as the last row showing again: after a further page failed,
    // the next scroll to the end asks once more (the cache buffer keeps the last row built, so
    // it does not appear anew).
    onAtYEndChanged: if (atYEnd && count > 0 && contentHeight > height) rowShown(count - 1)

    model: tracks
    clip: true
    focus: true
    keyNavigationEnabled: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    highlightFollowsCurrentItem: false
    C.ScrollBar.vertical: C.ScrollBar {}

    delegate: TrackRow {
        id: row
        width: list.width
        variant: list.variant
        focus: ListView.isCurrentItem
        // Tab walks the rows: the one it reaches is the current one (arrows go on from it). A
        // click leaves the list where it is, so a double click lands on the row it began on.
        onActiveFocusChanged: if (activeFocus && KeyboardFocus.shown) list.currentIndex = row.index
        highlighted: list.highlightedTrackId.length > 0 && list.tracks.trackIdAt(row.index) === list.highlightedTrackId
        onTapped: {
            list.currentIndex = row.index
            list.tracks.handleTap(row.index)
        }
        onFavoriteClicked: list.tracks.toggleFavorite(row.index)
        onMenuRequested: (x, y) => {
            list.currentIndex = row.index
            list.openMenu(row.index, row, x, y)
        }
        Component.onCompleted: {
            list.tracks.rowAppeared(row.index)
            list.rowShown(row.index)
        }
        ListView.onReused: {
            list.tracks.rowAppeared(row.index)
            list.rowShown(row.index)
        }
    }

    // Qt 6.4's view cannot build an inline footer of a bound file, so the footer is its file's
    // own component (owned by the list, so the collector leaves it), handed what it shows when
    // the view makes it.
    footer: Qt.createComponent("TrackListFooter.qml", list)
    onFooterItemChanged: {
        const footer = footerItem as TrackListFooter
        if (!footer)
            return
        footer.topPadding = 8
        footer.width = Qt.binding(() => list.width)
        footer.visible = Qt.binding(() => list.showsFooter)
        footer.height = Qt.binding(() => list.showsFooter ? footer.implicitHeight : 0)
        footer.text = Qt.binding(() => list.tracks ? list.tracks.footerText : "")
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
        menu.openAt(tracks.menuEntries(row), item, x, y)
    }

    // The menu and the sheet are made the first time they are asked for: a page of rows that
    // never opens them builds neither.
    MadeOnFirstUse {
        id: lazyMenu
        owner: list
        component: Component {
            EntryMenu {
                id: trackMenu
                objectName: "trackMenu"
                property int row: -1
                onChosen: (action, argument) => {
                    if (action === "addToPlaylist")
                        lazySheet.get().openFor([list.tracks.trackIdAt(trackMenu.row)])
                    else
                        list.tracks.trigger(trackMenu.row, action, argument)
                }
            }
        }
    }

    MadeOnFirstUse {
        id: lazySheet
        owner: list
        component: Component {
            AddToPlaylistSheet {
                objectName: "trackAddToPlaylistSheet"
                userContext: list.tracks ? list.tracks.userContext : null
            }
        }
    }
}
