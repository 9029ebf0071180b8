import QtQuick
import QtQuick.Controls as C
import Lirra

// A modal sheet over the window, centred, on the dark panel colour. `presented` opens and
// closes it; closing it any other way (Escape, the optional close button) reports `dismissed`.
C.Popup {
    id: root

    property bool presented: false
    property real sheetWidth: 480
    property real sheetHeight: 340
    // A round close button in the top trailing corner, for content without a control of its own.
    property bool showsCloseButton: false
    default property alias content: holder.data

    signal dismissed()

    parent: C.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(sheetWidth, parent ? parent.width - 40 : sheetWidth)
    height: Math.min(sheetHeight, parent ? parent.height - 40 : sheetHeight)
    modal: true
    dim: true
    // Escape reaches a popup only while it has the keyboard focus.
    focus: true
    padding: 0
    closePolicy: C.Popup.CloseOnEscape

    onPresentedChanged: presented ? open() : close()
    Component.onCompleted: if (presented) open()
    onClosed: if (presented) dismissed()

    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle {
        color: Theme.sheetBackground
        radius: Theme.radiusXL
        border.width: 1
        border.color: Theme.fieldBorder
    }
    contentItem: Item {
        Item {
            id: holder
            anchors.fill: parent
        }
        Loader {
            id: closeButtonLoader
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            active: root.showsCloseButton && root.visible
            sourceComponent: TouchableOpacityButton {
                objectName: "sheetCloseButton"
                implicitWidth: 24
                implicitHeight: 24
                iconName: "xmark.circle.fill"
                iconSize: 18
                foregroundColor: Theme.tertiary
                Accessible.name: qsTr("Close")
            }
        }
        // The loaded button cannot reach this file's ids (the Loader builds it unbound).
        Connections {
            target: closeButtonLoader.item
            function onClicked() { root.close() }
        }
    }
}
