import QtQuick
import Lirra

// The favourites tile of the playlists page: a white square with a large red heart and
// "Favorites" under it; play and shuffle over the dimmed square while the pointer is over it;
// a menu of Play, Shuffle, Play Next, Play Later and Download. A click elsewhere is the page's
// (`clicked`: it opens the favourite songs).
FocusScope {
    id: root

    property alias userContext: vm.userContext
    readonly property alias viewModel: vm

    signal clicked()

    implicitWidth: 180
    implicitHeight: width + 8 + label.height
    activeFocusOnTab: true
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: vm.trigger("play")
    Keys.onMenuPressed: menu.openAt(vm.menuEntries(), root, root.width / 2, root.width / 2)

    FavoritesItemViewModel {
        id: vm
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            root.forceActiveFocus()
            if (mouse.button === Qt.RightButton)
                menu.openAt(vm.menuEntries(), root, mouse.x, mouse.y)
            else
                root.clicked()
        }
    }

    Rectangle {
        id: square
        objectName: "favoritesArtwork"
        width: root.width
        height: root.width
        radius: 4
        color: "white"

        SymbolImage {
            anchors.centerIn: parent
            name: "heart.fill"
            size: 96
            color: Theme.destructive
        }

        HoverHandler {
            id: hover
        }

        Item {
            anchors.fill: parent
            opacity: hover.hovered ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.3)
            }
            Row {
                anchors.centerIn: parent
                spacing: Theme.spacing
                IconButton {
                    objectName: "favoritesPlay"
                    symbol: "play.circle.fill"
                    symbolSize: 36
                    onClicked: vm.trigger("play")
                }
                IconButton {
                    objectName: "favoritesShuffle"
                    symbol: "shuffle.circle.fill"
                    symbolSize: 36
                    onClicked: vm.trigger("shuffle")
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 7
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            visible: root.activeFocus
        }
    }

    Text {
        id: label
        anchors.top: square.bottom
        anchors.topMargin: 8
        width: root.width
        text: qsTr("Favorites")
        color: Theme.primary
        font.pixelSize: Theme.subheadlineSize
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    EntryMenu {
        id: menu
        objectName: "favoritesMenu"
        onChosen: (action, argument) => vm.trigger(action)
    }
}
