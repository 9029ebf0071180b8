pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The saved servers: switch to one, move it to the top, edit its server's custom headers,
// delete it, or add a new server. Shown as a sheet of 480 by 340.
Item {
    id: page
    objectName: "loginConfigPage"

    property alias viewModel: vm
    property var headersLogin: null
    signal done()

    implicitWidth: 480
    implicitHeight: 340

    LoginConfigPageViewModel {
        id: vm
        appContext: AppShell.context
        onDismissRequested: page.done()
        onFailed: (message) => errorLine.text = message
    }

    function reload() { vm.load() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: qsTr("Servers")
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

        C.ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The scroll bar takes presses even while it is hidden: keep the rows clear of it.
            rightPadding: C.ScrollBar.vertical.width + 2
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: Theme.spacingL

                FieldCard {
                    Layout.fillWidth: true
                    visible: vm.rows.length > 0
                    contentItem: ColumnLayout {
                        spacing: 0
                        Repeater {
                            model: vm.rows
                            delegate: ColumnLayout {
                                id: row
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 0
                                Item {
                                    Layout.fillWidth: true
                                    implicitHeight: rowContent.implicitHeight + 16
                                    TouchableOpacityButton {
                                        objectName: "serverRow_" + row.modelData.id
                                        anchors.fill: parent
                                        focusOffset: -2
                                        focusRadius: 8
                                        onClicked: vm.switchTo(row.modelData.id)
                                        contentItem: Item {}
                                    }
                                    RowLayout {
                                        id: rowContent
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.leftMargin: 12
                                        anchors.rightMargin: 8
                                        spacing: Theme.spacingL
                                        Rectangle {
                                            implicitWidth: 28; implicitHeight: 28
                                            radius: Theme.radiusS
                                            color: Theme.quaternary
                                            SymbolImage {
                                                anchors.centerIn: parent
                                                name: "server.rack"
                                                size: 13
                                                color: Theme.secondary
                                            }
                                        }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: Theme.spacingXXS
                                            Text {
                                                Layout.fillWidth: true
                                                text: row.modelData.name
                                                color: Theme.primary
                                                font.pixelSize: Theme.bodySize
                                                elide: Text.ElideRight
                                                textFormat: Text.PlainText
                                            }
                                            Text {
                                                Layout.fillWidth: true
                                                text: row.modelData.serverURL
                                                color: Theme.secondary
                                                font.pixelSize: Theme.captionSize
                                                elide: Text.ElideMiddle
                                                textFormat: Text.PlainText
                                            }
                                        }
                                        Spinner {
                                            visible: row.modelData.switching
                                            implicitWidth: 14; implicitHeight: 14
                                            color: Theme.primary
                                        }
                                        SymbolImage {
                                            objectName: "activeMark"
                                            visible: !row.modelData.switching && row.modelData.active
                                            name: "checkmark"
                                            size: 13
                                            color: Theme.accent
                                        }
                                        TouchableOpacityButton {
                                            id: menuButton
                                            objectName: "rowMenuButton_" + row.index
                                            implicitWidth: 28; implicitHeight: 28
                                            iconName: "ellipsis"
                                            iconSize: 14
                                            foregroundColor: Theme.secondary
                                            Accessible.name: qsTr("More")
                                            // Below the button, not wherever the pointer was.
                                            onClicked: rowMenu.popup(menuButton, menuButton.width - rowMenu.width, menuButton.height)
                                            StyledMenu {
                                                id: rowMenu
                                                StyledMenuItem {
                                                    objectName: "moveToTopItem"
                                                    symbol: "arrow.up"
                                                    text: qsTr("Move to Top")
                                                    onTriggered: vm.moveToTop(row.modelData.id)
                                                }
                                                StyledMenuItem {
                                                    objectName: "customHeadersItem"
                                                    symbol: "list.bullet.rectangle"
                                                    text: qsTr("Custom HTTP Header")
                                                    onTriggered: page.headersLogin = row.modelData
                                                }
                                                StyledMenuItem {
                                                    symbol: "trash"
                                                    tint: Theme.destructive
                                                    text: qsTr("Delete")
                                                    onTriggered: vm.remove(row.modelData.id)
                                                }
                                            }
                                        }
                                    }
                                }
                                Rectangle {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 52
                                    implicitHeight: 1
                                    color: Theme.withOpacity("white", 0.1)
                                    visible: row.index < vm.rows.length - 1
                                }
                            }
                        }
                    }
                }

                FieldCard {
                    Layout.fillWidth: true
                    contentItem: TouchableOpacityButton {
                        objectName: "addServerButton"
                        focusOffset: -2
                        focusRadius: 8
                        leftPadding: 16; rightPadding: 12; topPadding: 12; bottomPadding: 12
                        onClicked: vm.addServer()
                        contentItem: RowLayout {
                            spacing: Theme.spacingL
                            SymbolImage {
                                Layout.preferredWidth: 20
                                name: "plus"
                                size: 14
                                color: Theme.accent
                            }
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Add Server")
                                color: Theme.accent
                                font.pixelSize: Theme.bodySize
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }

                Text {
                    id: errorLine
                    Layout.fillWidth: true
                    visible: text.length > 0
                    color: Theme.destructive
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    CustomHeadersSheet {
        presented: page.headersLogin !== null
        onDismissed: page.headersLogin = null
        serverURL: page.headersLogin ? page.headersLogin.serverURL : ""
        pageActive: page.headersLogin !== null
        onDone: page.headersLogin = null
    }
}
