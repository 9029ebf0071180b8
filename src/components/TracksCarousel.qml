pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// A horizontally scrolling band of tracks, three to a column (240 points wide, 12 between
// columns), each a compact row of artwork, title and "artist•album". A click plays that one
// track; the menu offers Play Next, Play Later, Instant Mix and Add to Playlist. Columns are
// built as they scroll into view.
GridView {
    id: carousel

    required property TrackListModel tracks
    readonly property real rowHeight: 56
    readonly property real rowSpacing: Theme.spacing

    model: tracks
    flow: GridView.FlowTopToBottom
    implicitHeight: 3 * cellHeight
    cellWidth: 240 + 12
    cellHeight: rowHeight + rowSpacing
    leftMargin: Theme.padding
    rightMargin: Theme.padding
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: Item {
        id: cell
        required property int index
        required property string title
        required property string subtitle
        required property url artworkUrl
        objectName: "carouselRow_" + index
        width: 240
        height: carousel.rowHeight

        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: 5
            color: Theme.withOpacity(Theme.primary, 0.08)
            visible: area.containsMouse
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: Theme.spacing
            Artwork {
                width: 48
                height: 48
                source: cell.artworkUrl
                pixelSize: 96
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 56
                spacing: 1
                Text {
                    width: parent.width
                    text: cell.title
                    color: Theme.primary
                    font.pixelSize: Theme.subheadlineSize
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: cell.subtitle
                    color: Theme.secondary
                    font.pixelSize: Theme.subheadlineSize
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton) {
                    const menu = carousel.menu()
                    menu.row = cell.index
                    menu.openAt(carousel.tracks.carouselMenuEntries(cell.index), cell, mouse.x, mouse.y)
                } else {
                    carousel.tracks.playOnly(cell.index)
                }
            }
        }
    }

    function menu() { return lazyMenu.get() }
    function sheet() { return lazySheet.get() }

    MadeOnFirstUse {
        id: lazyMenu
        owner: carousel
        component: Component {
            EntryMenu {
                objectName: "carouselMenu"
                property int row: -1
                onChosen: (action, argument) => {
                    if (action === "addToPlaylist")
                        carousel.sheet().openFor([carousel.tracks.trackIdAt(row)])
                    else
                        carousel.tracks.trigger(row, action, argument)
                }
            }
        }
    }

    MadeOnFirstUse {
        id: lazySheet
        owner: carousel
        component: Component {
            AddToPlaylistSheet {
                objectName: "carouselAddToPlaylistSheet"
                userContext: carousel.tracks ? carousel.tracks.userContext : null
            }
        }
    }
}
