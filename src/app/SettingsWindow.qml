import QtQuick
import QtQuick.Window
import Lirra

// The settings window. Its tabs come later; for now it only carries its title.
Window {
    id: settings
    objectName: "SettingsWindow"
    title: qsTr("Settings")
    width: 560
    height: 400
    minimumWidth: 480
    minimumHeight: 320
    color: Theme.windowBackground
    visible: false
}
