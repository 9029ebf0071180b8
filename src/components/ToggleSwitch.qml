import QtQuick
import QtQuick.Templates as T
import Lirra

// An on/off switch in the dark look: the accent-filled track when on, a focus ring for the
// keyboard (Space toggles).
T.Switch {
    id: root

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: 38
    implicitHeight: 22

    indicator: Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: root.checked ? Theme.accent : Qt.rgba(1, 1, 1, root.hovered ? 0.22 : 0.16)
        border.width: root.visualFocus ? 2 : 0
        border.color: root.checked ? "white" : Theme.accent
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            x: root.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.InOutQuad } }
        }
    }
    contentItem: Item {}
}
