pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The content of the add-to-playlist sheet: "New Playlist", then the user's playlists; picking
// one adds the tracks and closes the sheet, a failure shows under the list and the sheet stays.
// Cancel (or Escape) closes it.
FocusScope {
    id: root

    property alias userContext: vm.userContext
    readonly property alias viewModel: vm

    signal finished()

    implicitWidth: 320
    implicitHeight: 400
    focus: true
    Keys.onEscapePressed: root.finished()

    AddToPlaylistViewModel {
        id: vm
        onDone: root.finished()
    }

    Text {
        id: heading
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 14
        bottomPadding: 10
        text: qsTr("Add to Playlist")
        color: Theme.primary
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    C.BusyIndicator {
        anchors.verticalCenter: heading.verticalCenter
        anchors.verticalCenterOffset: 2
        anchors.left: heading.right
        anchors.leftMargin: 8
        width: 16
        height: 16
        running: vm.isLoading || vm.isBusy
        visible: running
    }

    Rectangle {
        id: listBox
        anchors.top: heading.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: errorLine.visible ? errorLine.top : bottomBar.top
        anchors.margins: 12
        anchors.topMargin: 0
        radius: Theme.radiusM
        color: Theme.fieldFill
        border.width: 1
        border.color: Theme.fieldBorder

        ListView {
            id: list
            objectName: "playlistList"
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            focus: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            model: vm.playlists
            // Qt 6.4's view cannot build an inline header of a bound file, so the header is
            // the row file's own component (owned by the list, so the collector leaves it),
            // made the "New Playlist" row when the view makes it.
            header: Qt.createComponent("AddToPlaylistRow.qml", list)
            onHeaderItemChanged: {
                const row = headerItem as AddToPlaylistRow
                if (!row)
                    return
                row.objectName = "newPlaylistRow"
                row.width = Qt.binding(() => list.width)
                row.symbol = "plus"
                row.label = qsTr("New Playlist")
                row.tint = Qt.binding(() => Theme.accent)
                row.picked.connect(vm.newPlaylist)
            }
            delegate: AddToPlaylistRow {
                id: playlistRow
                required property var modelData
                required property int index
                objectName: "playlistRow_" + playlistRow.modelData.id
                width: list.width
                symbol: "music.note.list"
                label: playlistRow.modelData.name
                focus: ListView.isCurrentItem
                onPicked: vm.addTo(playlistRow.modelData.id)
            }
            C.ScrollBar.vertical: C.ScrollBar {}
        }
    }

    Text {
        id: errorLine
        objectName: "addError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        leftPadding: 14
        rightPadding: 14
        bottomPadding: 8
        visible: text.length > 0
        text: vm.errorText.length > 0 ? vm.errorText : vm.noticeText
        color: vm.errorText.length > 0 ? Theme.destructive : Theme.secondary
        font.pixelSize: Theme.captionSize + 1
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Column {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
        }
        Item {
            width: parent.width
            height: cancel.implicitHeight + 24
            SheetButton {
                id: cancel
                objectName: "cancelButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Cancel")
                onClicked: root.finished()
            }
        }
    }

    AddPlaylistFormSheet {
        objectName: "newPlaylistSheet"
        userContext: vm.userContext
        trackIds: vm.formTrackIds
        presented: vm.showNewPlaylistForm
        onDismissed: vm.showNewPlaylistForm = false
        onCreated: vm.showNewPlaylistForm = false
        onClosed: root.forceActiveFocus() // back to the list, so Escape closes this sheet
    }
}
