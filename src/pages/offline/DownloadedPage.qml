import QtQuick
import QtQuick.Layouts
import Lirra

// The downloads page: the downloaded albums or playlists as tiles (the stored display mode,
// which the toolbar's menu writes). A tile opens its offline page; its menu plays, shuffles,
// queues or removes the download after a question. Everything comes from the download store.
FocusScope {
    id: page
    objectName: "downloadedPage"

    property var destination
    readonly property alias viewModel: vm

    DownloadedViewModel {
        id: vm
        userContext: AppShell.userContext
    }

    TileGrid {
        id: grid
        objectName: "downloadedGrid"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        tiles: vm.tiles
        visible: vm.tiles.count > 0
        focus: true
        header: Item { width: 1; height: 20 }
        footer: Item { width: 1; height: 20 + LayoutEnvironment.nowPlayingBarInset }
        onTileClicked: (row) => vm.open(row)
    }

    ColumnLayout {
        objectName: "downloadedEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: vm.tiles.count === 0
        spacing: Theme.spacingM

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: vm.displayMode === "playlists" ? "music.note.list" : "arrow.down.circle"
            size: 40
            color: Theme.tertiary
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: vm.displayMode === "playlists" ? qsTr("No Downloaded Playlists") : qsTr("No Downloaded Albums")
            color: Theme.primary
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: vm.displayMode === "playlists"
                  ? qsTr("Playlists you download appear here and play without a connection.")
                  : qsTr("Albums and songs you download appear here and play without a connection.")
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
            textFormat: Text.PlainText
        }
    }

    ConfirmDialog {
        id: removeDialog
        objectName: "removeConfirmation"
        property string itemId
        property var model: null
        title: qsTr("Remove Download")
        onAccepted: if (model) model.removeConfirmed(itemId)
        function ask(tiles, id, question) {
            model = tiles
            itemId = id
            text = question
            open()
        }
    }
    Connections {
        target: vm.albums
        function onRemovalRequested(itemId, question) { removeDialog.ask(vm.albums, itemId, question) }
    }
    Connections {
        target: vm.playlists
        function onRemovalRequested(itemId, question) { removeDialog.ask(vm.playlists, itemId, question) }
    }
}
