import QtQuick
import QtQuick.Templates as T
import Lirra

// The labelled button of sheets and dialogs: a rounded field, accent-filled when `prominent`,
// dimmed while pressed or disabled, with a focus ring.
T.Button {
    id: root

    property bool prominent: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 6
    leftPadding: 14
    rightPadding: 14
    bottomInset: 0
    implicitWidth: Math.max(72, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding + 2
    opacity: enabled ? (pressed ? 0.6 : 1) : 0.4

    contentItem: Text {
        text: root.text
        color: root.prominent ? "white" : Theme.primary
        font.pixelSize: Theme.bodySize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
    background: Rectangle {
        radius: Theme.radiusS
        color: root.prominent ? Theme.accent : (root.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.1))
        border.width: root.visualFocus ? 2 : 0
        border.color: root.prominent ? "white" : Theme.accent
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
