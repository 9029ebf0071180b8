import QtQuick
import QtQuick.Window
import Lirra

// The settings window: the settings page with its four tabs. Escape closes an open sheet or
// dialog first, then the window.
Window {
    id: settings
    objectName: "SettingsWindow"
    title: qsTr("Settings")
    width: 640
    height: 560
    minimumWidth: 520
    minimumHeight: 420
    color: Theme.windowBackground
    visible: false

    SettingsPage {
        id: page
        anchors.fill: parent
        focus: true
    }

    Shortcut {
        sequence: "Escape"
        enabled: !page.hasOpenSheet
        onActivated: settings.close()
    }
}
