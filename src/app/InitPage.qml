import QtQuick
import Lirra

// Shown while the saved login is restored at launch: an indicator only.
Item {
    objectName: "initPage"

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    Spinner {
        anchors.centerIn: parent
        width: 28; height: 28
        color: Theme.secondary
    }
    Component.onCompleted: AppShell.restoreSession()
}
