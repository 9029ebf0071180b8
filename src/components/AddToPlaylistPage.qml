import QtQuick
import QtQuick.Controls as C
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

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
            header: PlaylistRow {
                objectName: "newPlaylistRow"
                width: list.width
                symbol: "plus"
                label: qsTr("New Playlist")
                tint: Theme.accent
                onPicked: vm.newPlaylist()
            }
            delegate: PlaylistRow {
                required property var modelData
                required property int index
                objectName: "playlistRow_" + modelData.id
                width: list.width
                symbol: "music.note.list"
                label: modelData.name
                focus: ListView.isCurrentItem
                onPicked: vm.addTo(modelData.id)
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

    component PlaylistRow: FocusScope {
        id: row
        property string symbol
        property string label
        property color tint: Theme.primary
        signal picked()
        implicitHeight: 34
        activeFocusOnTab: true
        Keys.onReturnPressed: row.picked()
        Keys.onSpacePressed: row.picked()

        Rectangle {
            anchors.fill: parent
            radius: 5
            color: area.pressed ? Theme.withOpacity(Theme.primary, 0.16)
                                : (area.containsMouse || row.activeFocus ? Theme.withOpacity(Theme.primary, 0.08) : "transparent")
            border.width: row.activeFocus && KeyboardFocus.shown ? 1 : 0
            border.color: Theme.accent
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 10
            width: parent.width - 20
            spacing: Theme.spacingM
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                name: row.symbol
                size: 14
                color: row.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28
                text: row.label
                color: Theme.primary
                font.pixelSize: Theme.bodySize
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.picked()
        }
    }
}
