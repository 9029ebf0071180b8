import QtQuick
import QtQuick.Window
import Lirra

// The "Keyboard Shortcuts" window, 340 by 400 and not resizable. AppDelegate makes it once and
// shows the same one again; closing only hides it. Escape closes it.
Window {
    id: panel
    objectName: "keyboardShortcutsPanel"
    title: qsTr("Keyboard Shortcuts")
    width: 340
    height: 400
    minimumWidth: 340
    maximumWidth: 340
    minimumHeight: 400
    maximumHeight: 400
    flags: Qt.Dialog
    color: Theme.windowBackground
    visible: false

    KeyboardShortcutsView {
        anchors.fill: parent
        focus: true
    }

    Shortcut {
        sequence: "Escape"
        onActivated: panel.close()
    }
}
