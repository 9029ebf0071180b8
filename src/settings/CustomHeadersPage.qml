pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The custom HTTP headers of one server. Every change is stored at once; a row the client
// would refuse to send is marked and left out of what is stored. "Done" only closes.
Item {
    id: page
    objectName: "customHeadersPage"

    property string serverURL
    property alias viewModel: vm
    signal done()

    implicitWidth: 480
    implicitHeight: 400

    CustomHeadersPageViewModel {
        id: vm
        serverURL: page.serverURL
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: qsTr("Custom HTTP Header")
                color: Theme.primary
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
            TouchableOpacityButton {
                objectName: "doneButton"
                text: qsTr("Done")
                foregroundColor: Theme.accent
                font.weight: Font.DemiBold
                onClicked: page.done()
            }
        }
        Text {
            Layout.fillWidth: true
            visible: vm.hasServer
            text: page.serverURL
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            visible: vm.hasServer
            text: qsTr("Sent with every request to this server, for proxies that need them.")
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }

        // An address that names no server has nothing to edit.
        Item {
            Layout.fillHeight: true
            visible: !vm.hasServer
        }
        C.ScrollView {
            id: scroll
            visible: vm.hasServer
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The scroll bar takes presses even while it is hidden: keep the rows clear of it.
            rightPadding: C.ScrollBar.vertical.width + 2
            // The rows sit 4 points in, so the clipping leaves their focus rings whole.
            Layout.leftMargin: -4
            contentWidth: availableWidth
            contentHeight: rowsColumn.implicitHeight + 8
            clip: true

            ColumnLayout {
                id: rowsColumn
                x: 4
                y: 4
                width: scroll.availableWidth - 8
                spacing: Theme.spacing

                Text {
                    Layout.fillWidth: true
                    visible: vm.rows.length === 0
                    text: qsTr("No custom headers. Add one to send it with every request to this server.")
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }

                Repeater {
                    // The count only, so typing does not rebuild the row being edited.
                    model: vm.rows.length
                    delegate: ColumnLayout {
                        id: row
                        required property int index
                        readonly property var info: vm.rows[index] || ({})
                        Layout.fillWidth: true
                        spacing: Theme.spacingXXS
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing
                            ModernTextField {
                                objectName: "headerName_" + row.index
                                Layout.preferredWidth: 150
                                placeholder: qsTr("Name")
                                Component.onCompleted: text = row.info.name || ""
                                onTextChanged: vm.setName(row.index, text)
                            }
                            ModernTextField {
                                objectName: "headerValue_" + row.index
                                Layout.fillWidth: true
                                placeholder: qsTr("Value")
                                Component.onCompleted: text = row.info.value || ""
                                onTextChanged: vm.setValue(row.index, text)
                            }
                            TouchableOpacityButton {
                                objectName: "removeHeader_" + row.index
                                iconName: "minus.circle"
                                iconSize: 16
                                foregroundColor: Theme.destructive
                                Accessible.name: qsTr("Remove")
                                onClicked: vm.removeHeader(row.index)
                            }
                        }
                        Text {
                            objectName: "headerInvalid_" + row.index
                            visible: row.info.state === "invalid"
                            text: qsTr("Not a valid header: it is not sent or saved.")
                            color: Theme.destructive
                            font.pixelSize: Theme.captionSize
                            textFormat: Text.PlainText
                        }
                    }
                }

                TouchableOpacityButton {
                    objectName: "addHeaderButton"
                    iconName: "plus"
                    text: qsTr("Add Header")
                    foregroundColor: Theme.accent
                    onClicked: vm.addHeader()
                }
            }
        }

        Text {
            Layout.fillWidth: true
            visible: vm.errorMessage.length > 0
            text: vm.errorMessage
            color: Theme.destructive
            font.pixelSize: Theme.captionSize
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }
}
