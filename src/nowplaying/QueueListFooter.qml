import QtQuick
import Lirra

// The row under the queue's last entry: "Previous Queues", shown while something is queued.
Item {
    id: root

    property UserContext userContext
    property bool shown: false

    height: root.shown ? historyButton.implicitHeight + 16 : 0
    visible: root.shown

    QueueHistoryButton {
        id: historyButton
        objectName: "queueFooterHistory"
        anchors.left: parent.left
        anchors.leftMargin: Theme.padding
        anchors.verticalCenter: parent.verticalCenter
        userContext: root.userContext
    }
}
