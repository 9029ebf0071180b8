import QtQuick
import QtQuick.Controls as C
import Lirra

// The new-playlist form: the name (focused at once, sent as typed), "Visible to all", and
// "Create", offered while a name is present and nothing is being created. A failure shows
// under the button and leaves the input as it was.
FocusScope {
    id: root

    property alias userContext: vm.userContext
    property alias trackIds: vm.trackIds
    readonly property alias viewModel: vm

    signal created()
    signal cancelled()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 40
    focus: true
    Keys.onEscapePressed: root.cancelled()

    AddPlaylistFormViewModel {
        id: vm
        onCreated: root.created()
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            text: qsTr("New Playlist")
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }

        Column {
            width: parent.width
            spacing: Theme.spacingL
            Column {
                width: parent.width
                spacing: Theme.spacingL
                ModernTextField {
                    id: nameField
                    objectName: "nameField"
                    width: parent.width
                    placeholder: qsTr("Name")
                    focus: true
                    onTextChanged: vm.name = text
                    onAccepted: vm.create()
                }
                Item {
                    width: parent.width
                    height: toggle.implicitHeight
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Visible to all")
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        textFormat: Text.PlainText
                    }
                    ToggleSwitch {
                        id: toggle
                        objectName: "publicToggle"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checked: vm.isPublic
                        onToggled: vm.isPublic = checked
                    }
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: Theme.spacingM
            C.BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                running: vm.isLoading
                visible: running
            }
            SheetButton {
                objectName: "formCancelButton"
                text: qsTr("Cancel")
                onClicked: root.cancelled()
            }
            SheetButton {
                objectName: "createButton"
                text: qsTr("Create")
                prominent: true
                enabled: vm.canCreate
                onClicked: vm.create()
            }
        }

        Text {
            objectName: "formError"
            width: parent.width
            visible: vm.errorText.length > 0
            text: vm.errorText
            color: Theme.destructive
            font.pixelSize: Theme.captionSize + 1
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Component.onCompleted: nameField.forceActiveFocus()
}
