import QtQuick
import QtQuick.Controls as C
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

// A compact button that opens the queue panel in a popover, 400 by 600.
PlayerButton {
    id: root
    objectName: "playlistButton"

    property UserContext userContext: AppShell.userContext
    property bool modalPresented: false

    frameSize: 36
    symbol: "list.bullet"
    symbolSize: 16
    symbolColor: modalPresented ? Theme.primary : Theme.secondary
    help: qsTr("Queue")
    onClicked: modalPresented = !modalPresented
    onModalPresentedChanged: modalPresented ? popover.open() : popover.close()

    C.Popup {
        id: popover
        y: -height - 8
        x: root.width - width
        width: 400
        height: 600
        padding: 0
        onClosed: root.modalPresented = false
        background: Rectangle {
            color: Theme.sheetBackground
            radius: Theme.radiusXL
            border.width: 1
            border.color: Theme.fieldBorder
        }
        contentItem: Loader {
            active: popover.opened
            sourceComponent: QueueList { userContext: root.userContext }
        }
    }
}
