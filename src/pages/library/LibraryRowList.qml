pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The plain list of a row page (collections, genres, album artists): per row the 32-point
// artwork (or the kind's symbol) and the name; a click opens the item, a secondary click or the
// menu key opens Play, Shuffle and Instant Mix. A row coming into view, also a recycled one, is
// the next-page trigger. The last rows keep clear of the floating now-playing bar.
ListView {
    id: list
    objectName: "rowList"

    required property LibraryRowsViewModel viewModel
    property string symbol
    // Round artwork (artists).
    property bool round: false
    property string selectedId
    property real sidePadding: 8

    model: viewModel.rows
    clip: true
    focus: true
    keyNavigationEnabled: true
    reuseItems: true
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 8
    bottomMargin: 8 + LayoutEnvironment.nowPlayingBarInset
    highlightFollowsCurrentItem: false
    C.ScrollBar.vertical: C.ScrollBar {}

    Connections {
        target: list.viewModel
        ignoreUnknownSignals: true
        function onReordered() { list.showFromTop() }
    }

    Keys.onReturnPressed: if (currentIndex >= 0) viewModel.open(currentIndex)
    Keys.onMenuPressed: if (currentItem) openMenu(currentIndex, currentItem, 40, currentItem.height / 2)

    // A new order or filter: back to the first row, the view at its top (margin and header
    // included).
    function showFromTop() {
        if (count > 0)
            currentIndex = 0
        contentY = originY - topMargin
    }

    function openMenu(row, item, x, y) {
        menu.row = row
        menu.openAt(viewModel.menuEntries(row), item, x, y)
    }

    delegate: Item {
        id: row
        required property int index
        required property string itemId
        required property string title
        required property url imageUrl
        readonly property bool selected: list.selectedId.length > 0 && list.selectedId === itemId

        width: ListView.view.width
        height: 48
        objectName: "row_" + itemId

        Component.onCompleted: list.viewModel.rowAppeared(index)
        ListView.onReused: list.viewModel.rowAppeared(index)

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: Theme.radiusS
            color: row.selected ? Theme.accent
                                : (hover.hovered ? Theme.withOpacity(Theme.primary, 0.06) : "transparent")
            border.width: list.activeFocus && KeyboardFocus.shown && list.currentIndex === row.index ? 2 : 0
            border.color: row.selected ? Theme.primary : Theme.accent
        }

        HoverHandler { id: hover }

        MouseArea {
            objectName: "rowArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: mouse => {
                list.currentIndex = row.index
                list.forceActiveFocus()
                if (mouse.button === Qt.RightButton)
                    list.openMenu(row.index, row, mouse.x, mouse.y)
                else
                    list.viewModel.open(row.index)
            }
        }

        Item {
            id: art
            x: list.sidePadding + 6
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            Rectangle {
                anchors.fill: parent
                radius: list.round ? 16 : 4
                color: Theme.withOpacity(Theme.primary, 0.2)
            }
            SymbolImage {
                anchors.centerIn: parent
                visible: String(row.imageUrl).length === 0
                name: list.symbol
                size: 15
                color: row.selected ? Theme.primary : Theme.secondary
            }
            Artwork {
                anchors.fill: parent
                visible: String(row.imageUrl).length > 0
                source: visible ? row.imageUrl : ""
                pixelSize: 64
                radius: list.round ? 16 : 4
            }
        }
        Text {
            objectName: "rowTitle"
            anchors.left: art.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: list.sidePadding + 6
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    EntryMenu {
        id: menu
        objectName: "rowMenu"
        property int row: -1
        onChosen: (action, argument) => list.viewModel.trigger(row, action)
    }
}
