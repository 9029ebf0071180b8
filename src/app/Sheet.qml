import QtQuick
import QtQuick.Controls as C
import Lirra

// A modal sheet over the window, centred, on the dark panel colour. `presented` opens and
// closes it; closing it any other way (Escape) reports `dismissed`.
C.Popup {
    id: root

    property bool presented: false
    property real sheetWidth: 480
    property real sheetHeight: 340
    default property alias content: holder.data

    signal dismissed()

    parent: C.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(sheetWidth, parent ? parent.width - 40 : sheetWidth)
    height: Math.min(sheetHeight, parent ? parent.height - 40 : sheetHeight)
    modal: true
    dim: true
    padding: 0
    closePolicy: C.Popup.CloseOnEscape

    onPresentedChanged: presented ? open() : close()
    onClosed: if (presented) dismissed()

    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle {
        color: "#1c1c1e"
        radius: 12
        border.width: 1
        border.color: Theme.fieldBorder
    }
    contentItem: Item {
        id: holder
    }
}
