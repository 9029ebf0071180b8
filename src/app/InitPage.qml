import QtQuick
import QtQuick.Controls as C
import Lirra

// Shown while the saved login is restored at launch: an indicator only.
Item {
    objectName: "initPage"

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    C.BusyIndicator {
        anchors.centerIn: parent
        running: true
        palette.dark: Theme.secondary
    }
    Component.onCompleted: AppShell.restoreSession()
}
