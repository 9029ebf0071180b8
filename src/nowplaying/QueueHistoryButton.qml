import QtQuick
import Lirra

// "Previous Queues": opens the sheet of the queues something else replaced.
Item {
    id: root
    objectName: "queueHistoryButton"

    property UserContext userContext: AppShell.userContext
    readonly property bool isPresented: sheet.presented

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    TouchableOpacityButton {
        id: button
        objectName: "previousQueuesButton"
        iconName: "clock.arrow.circlepath"
        text: qsTr("Previous Queues")
        font.pixelSize: Theme.subheadlineSize
        iconSize: Theme.subheadlineSize
        foregroundColor: Theme.secondary
        onClicked: sheet.presented = true
    }

    QueueHistoryView {
        id: sheet
        userContext: root.userContext
    }
}
