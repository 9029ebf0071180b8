pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The playlist editor's form, which EditPlaylistPage shows in its sheet: it reports `edited`,
// `playlistDeleted` and then `finished` when the server has taken the change. Loading starts
// once the sheet has handed in the playlist (viewModel.load()).
FocusScope {
    id: form
    property UserContext userContext
    // The playlist's Route, and the name the page shows now.
    property var route
    property string initialName
    readonly property alias viewModel: vm
    focus: true

    signal edited(string name)
    signal playlistDeleted()
    // Saved or deleted: the sheet closes.
    signal finished()

    EditPlaylistPageViewModel {
        id: vm
        userContext: form.userContext
        route: form.route
        initialName: form.initialName
        onSaved: (name) => {
            form.edited(name)
            form.finished()
        }
        onDeleted: {
            form.playlistDeleted()
            form.finished()
        }
    }


    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 12
            text: qsTr("Edit Playlist")
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }

        SectionTitle { text: qsTr("Information") }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            implicitHeight: info.implicitHeight + 8
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.05)
            ColumnLayout {
                id: info
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingL
                    Text {
                        text: qsTr("Name")
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        textFormat: Text.PlainText
                    }
                    C.TextField {
                        id: nameField
                        objectName: "playlistNameField"
                        Layout.fillWidth: true
                        text: vm.name
                        placeholderText: qsTr("Name")
                        placeholderTextColor: Theme.placeholder
                        horizontalAlignment: TextInput.AlignRight
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        selectByMouse: true
                        focus: true
                        background: Rectangle {
                            color: "transparent"
                            radius: Theme.radiusXS
                            border.width: nameField.activeFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        onTextEdited: vm.name = text
                        onAccepted: if (vm.canSave) vm.save()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Visible to all")
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        textFormat: Text.PlainText
                    }
                    C.Switch {
                        id: publicSwitch
                        objectName: "playlistPublicSwitch"
                        scale: 0.8
                        checked: vm.isPublic
                        enabled: vm.isLoaded
                        onToggled: vm.isPublic = checked
                    }
                }
            }
        }

        SectionTitle {
            text: vm.hiddenEntryCount > 0
                  ? qsTr("Tracks (the first %1 of %2)").arg(vm.entries.count).arg(vm.entries.count + vm.hiddenEntryCount)
                  : qsTr("Tracks")
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.05)
            clip: true

            C.BusyIndicator {
                objectName: "tracksSpinner"
                anchors.centerIn: parent
                running: vm.isLoading
                visible: running
            }

            ColumnLayout {
                objectName: "tracksLoadFailed"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: !vm.isLoading && !vm.isLoaded
                spacing: Theme.spacingM
                Text {
                    Layout.fillWidth: true
                    text: qsTr("The tracks could not be loaded.")
                    color: Theme.secondary
                    font.pixelSize: Theme.bodySize
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                SheetButton {
                    objectName: "retryLoadButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Try Again")
                    onClicked: vm.load()
                }
            }

            Text {
                objectName: "noTracks"
                anchors.centerIn: parent
                visible: vm.isLoaded && vm.entries.count === 0
                text: qsTr("No tracks")
                color: Theme.tertiary
                font.pixelSize: Theme.bodySize
                textFormat: Text.PlainText
            }

            ListView {
                id: list
                objectName: "editorTrackList"
                anchors.fill: parent
                anchors.margins: 4
                visible: vm.isLoaded
                model: vm.entries
                clip: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                C.ScrollBar.vertical: C.ScrollBar {}

                Keys.onPressed: (event) => {
                    const row = list.currentIndex
                    if (row < 0 || !vm.canEdit)
                        return
                    if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
                        vm.removeAt(row)
                        event.accepted = true
                    } else {
                        reorder.keyPressed(event)
                    }
                }

                delegate: Item {
                    id: row
                    required property int index
                    required property string entryId
                    required property string title
                    required property string artist
                    required property bool canEdit

                    width: ListView.view.width
                    implicitHeight: 44

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radiusS
                        color: rowHover.hovered ? Theme.withOpacity(Theme.primary, 0.06) : "transparent"
                        border.width: row.ListView.isCurrentItem && list.activeFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                    HoverHandler { id: rowHover }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: (mouse) => {
                            list.currentIndex = row.index
                            list.forceActiveFocus()
                            if (mouse.button === Qt.RightButton && row.canEdit && vm.canEdit)
                                rowMenu.openFor(row, mouse.x, mouse.y)
                        }
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        spacing: Theme.spacing

                        IconButton {
                            objectName: "removeEntryButton"
                            symbol: "minus.circle.fill"
                            symbolSize: 16
                            tint: Theme.destructive
                            visible: row.canEdit
                            enabled: vm.canEdit
                            Accessible.name: qsTr("Remove from Playlist")
                            onClicked: vm.removeAt(row.index)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingXXS
                            Text {
                                objectName: "entryTitle"
                                Layout.fillWidth: true
                                text: row.title
                                color: Theme.primary
                                font.pixelSize: Theme.bodySize
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "entryArtist"
                                Layout.fillWidth: true
                                text: row.artist
                                color: Theme.secondary
                                font.pixelSize: Theme.captionSize
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                        }
                        DragHandle {
                            visible: row.canEdit
                            enabled: vm.canEdit
                            symbolSize: 16
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 32
                            onMoved: (sceneY) => reorder.dragOver(row.index, sceneY)
                            onFinished: reorder.dropDragged(row.index)
                        }
                    }
                }
            }
            ListReorder {
                id: reorder
                anchors.fill: list
                view: list
                lineInset: 24
                function move(from: int, to: int): bool {
                    return vm.moveEntry(from, to)
                }
            }
        }

        Text {
            objectName: "editorError"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            visible: vm.errorText.length > 0
            text: vm.errorText
            color: Theme.destructive
            font.pixelSize: Theme.footnoteSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: 1
            color: Theme.separator
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: Theme.spacingM
            SheetButton {
                id: deleteButton
                objectName: "deletePlaylistButton"
                text: qsTr("Delete Playlist")
                enabled: !vm.isSaving && !vm.isDeleting
                contentItem: Text {
                    text: deleteButton.text
                    color: Theme.destructive
                    font.pixelSize: Theme.bodySize
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                }
                onClicked: {
                    confirm.text = vm.deleteQuestion()
                    confirm.open()
                }
            }
            Item { Layout.fillWidth: true }
            C.BusyIndicator {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                running: vm.isSaving || vm.isDeleting
                visible: running
            }
            SheetButton {
                objectName: "savePlaylistButton"
                text: qsTr("Save")
                prominent: true
                enabled: vm.canSave
                onClicked: vm.save()
            }
        }
    }


    C.Menu {
        id: rowMenu
        // By row: two copies of a song may share one entry id.
        property int row: -1
        function openFor(row, x, y) {
            rowMenu.row = row.index
            popup(row, x, y)
        }
        C.MenuItem {
            objectName: "removeFromPlaylist"
            text: qsTr("Remove from Playlist")
            onTriggered: vm.removeAt(rowMenu.row)
        }
    }

    ConfirmDialog {
        id: confirm
        objectName: "deletePlaylistConfirm"
        title: qsTr("Delete Playlist")
        onAccepted: vm.deletePlaylist()
    }

    component SectionTitle: Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.topMargin: 12
        Layout.bottomMargin: 6
        color: Theme.secondary
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
}
