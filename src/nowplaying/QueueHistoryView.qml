pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The "Previous Queues" sheet, 420 by 520: the archived queues, newest first. A click (or
// Return) restores one and closes the sheet; "Remove" in a row's menu, or Delete on the chosen
// rows (Ctrl+click chooses), removes them. Escape and "Done" close it.
Sheet {
    id: root
    objectName: "queueHistorySheet"

    property UserContext userContext: AppShell.userContext

    sheetWidth: 420
    sheetHeight: 520
    onDismissed: presented = false
    onOpened: list.forceActiveFocus()

    QueueHistoryModel {
        id: history
        objectName: "queueHistoryModel"
        userContext: root.presented ? root.userContext : null
        onDismissRequested: root.presented = false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            TouchableOpacityButton {
                objectName: "historyDoneButton"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                foregroundColor: Theme.accent
                onClicked: root.presented = false
            }
            Text {
                anchors.centerIn: parent
                text: qsTr("Previous Queues")
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.primary
                textFormat: Text.PlainText
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        ListView {
            id: list
            objectName: "queueHistoryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: history
            keyNavigationEnabled: true
            focus: true
            currentIndex: 0
            C.ScrollBar.vertical: C.ScrollBar {}

            // A property of the object given here, which qmllint cannot know.
            Keys.onReturnPressed: if (currentItem) history.restore(currentItem.entryId) // qmllint disable type
            Keys.onDeletePressed: history.deleteSelected(currentIndex)

            delegate: Item {
                id: row
                required property int index
                required property string entryId
                required property string title
                required property string artist
                required property url artworkUrl
                required property string dateText
                required property string countText
                required property bool selected
                objectName: "historyRow:" + index
                width: ListView.view.width
                height: 60

                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    radius: Theme.radiusS
                    color: row.selected ? Theme.withOpacity(Theme.accent, 0.35)
                                        : (rowHover.hovered ? Theme.withOpacity(Theme.primary, 0.06) : "transparent")
                    border.width: row.ListView.isCurrentItem && list.activeFocus ? 1 : 0
                    border.color: Theme.accent
                }
                HoverHandler { id: rowHover }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: (mouse) => {
                        list.currentIndex = row.index
                        if (mouse.button === Qt.RightButton)
                            rowMenu.popup()
                        else if (mouse.modifiers & (Qt.ControlModifier | Qt.MetaModifier))
                            history.toggleSelected(row.entryId)
                        else
                            history.restore(row.entryId)
                    }
                }
                C.Menu {
                    id: rowMenu
                    C.MenuItem {
                        objectName: "removeHistoryEntry"
                        text: qsTr("Remove")
                        onTriggered: history.removeEntry(row.entryId)
                    }
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    spacing: Theme.spacingM
                    Artwork {
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        source: row.artworkUrl
                        pixelSize: 96
                        radius: Theme.radiusXS
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXXS
                        Text {
                            Layout.fillWidth: true
                            text: row.title
                            font.pixelSize: Theme.headlineSize
                            font.weight: Font.DemiBold
                            color: Theme.primary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.artist
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                    }
                    ColumnLayout {
                        spacing: Theme.spacingXXS
                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: row.dateText
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondary
                            textFormat: Text.PlainText
                        }
                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: row.countText
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondary
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "historyEmptyState"
        parent: root.contentItem
        anchors.centerIn: parent
        width: parent.width - 64
        visible: history.isEmpty
        spacing: Theme.spacing
        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: "clock.arrow.circlepath"
            size: 34
            color: Theme.secondary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No Previous Queues")
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.primary
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("When playing something else replaces your queue, the old one is kept here.")
            font.pixelSize: Theme.bodySize
            color: Theme.secondary
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
    }
}
