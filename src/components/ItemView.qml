import QtQuick
import Lirra

// A library tile: square artwork with the title and subtitle under it; while the pointer is
// over the artwork, play, shuffle (when offered) and the favourite heart over a dimmed
// artwork. The favourites tile (kind "favorites") is a white square with a large red heart,
// its title alone and no heart button. The tile only draws its row of a TileListModel and reports what the user asked for:
// `action(name)` for the buttons, `menuRequested(x, y)` for a secondary click, `clicked()` for
// a click anywhere else (the page opens the item).
FocusScope {
    id: root

    required property int index
    required property string itemId
    required property string title
    required property string subtitle
    required property url imageUrl
    required property bool canShuffle
    required property bool isFavorite
    required property string kind
    readonly property bool isFavoritesTile: kind === "favorites"

    signal action(string name)
    signal menuRequested(real x, real y)
    signal clicked()

    implicitWidth: 180
    implicitHeight: width + 8 + texts.height
    activeFocusOnTab: true

    // Taken by the keyboard: scrolled into view (the grid or shelf makes it its current tile).
    onActiveFocusChanged: if (activeFocus && KeyboardFocus.shown) KeyboardFocus.reveal(root)

    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.action("play")
    Keys.onMenuPressed: root.menuRequested(root.width / 2, root.width / 2)

    MouseArea {
        objectName: "tileArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            root.forceActiveFocus()
            if (mouse.button === Qt.RightButton)
                root.menuRequested(mouse.x, mouse.y)
            else
                root.clicked()
        }
    }

    Item {
        id: square
        objectName: "tileArtwork"
        width: root.width
        height: root.width

        Artwork {
            anchors.fill: parent
            visible: !root.isFavoritesTile
            source: visible ? root.imageUrl : ""
            pixelSize: 400
            radius: Theme.radiusXS
            backdrop: true
        }
        // Made only for the favourites tile: a grid of albums builds none.
        Loader {
            anchors.fill: parent
            active: root.isFavoritesTile
            sourceComponent: Rectangle {
                objectName: "favoritesArtwork"
                radius: Theme.radiusXS
                color: "white"
                SymbolImage {
                    anchors.centerIn: parent
                    name: "heart.fill"
                    size: 96
                    color: Theme.destructive
                }
            }
        }

        HoverHandler {
            id: hover
        }

        Loader {
            id: overlay
            objectName: "hoverOverlay"
            anchors.fill: parent
            active: hover.hovered || opacity > 0
            opacity: hover.hovered ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            sourceComponent: Item {
                id: buttons
                property bool canShuffle
                property bool showsHeart
                property bool isFavorite
                signal action(string name)

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radiusXS
                    color: Qt.rgba(0, 0, 0, 0.3)
                }

                Row {
                    anchors.centerIn: parent
                    spacing: Theme.spacing
                    IconButton {
                        objectName: "tilePlay"
                        symbol: "play.circle.fill"
                        symbolSize: 36
                        onClicked: buttons.action("play")
                    }
                    IconButton {
                        objectName: "tileShuffle"
                        visible: buttons.canShuffle
                        symbol: "shuffle.circle.fill"
                        symbolSize: 36
                        onClicked: buttons.action("shuffle")
                    }
                }

                IconButton {
                    objectName: "tileHeart"
                    visible: buttons.showsHeart
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Theme.spacing
                    symbol: "heart.fill"
                    symbolSize: 20
                    tint: buttons.isFavorite ? Theme.destructive : Theme.primary
                    onClicked: buttons.action("favorite")
                }
            }
            // The Loader builds the buttons unbound: what they show is handed in when they load.
            onLoaded: {
                const loaded = overlay.item
                loaded.canShuffle = Qt.binding(() => root.canShuffle)
                loaded.showsHeart = Qt.binding(() => !root.isFavoritesTile)
                loaded.isFavorite = Qt.binding(() => root.isFavorite)
                loaded.action.connect(root.action)
            }
        }

        FocusRing {
            offset: 3
            radius: 7
            shown: root.activeFocus
        }
    }

    Column {
        id: texts
        anchors.top: square.bottom
        anchors.topMargin: 8
        width: root.width
        spacing: 1
        Text {
            objectName: "tileTitle"
            width: parent.width
            text: root.title
            color: Theme.primary
            font.pixelSize: Theme.subheadlineSize
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            objectName: "tileSubtitle"
            visible: !root.isFavoritesTile
            width: parent.width
            text: root.subtitle
            color: Theme.secondary
            font.pixelSize: Theme.subheadlineSize
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
}
