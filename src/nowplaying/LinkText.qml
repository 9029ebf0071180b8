import QtQuick
import QtQuick.Templates as T
import Lirra

// A text that opens something: dimmed while pressed (0.2) or under the pointer (0.7).
T.AbstractButton {
    id: root

    property color color: Theme.primary
    property real pixelSize: 12
    property real maximumWidth: 10000

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitWidth: Math.min(label.implicitWidth, maximumWidth)
    implicitHeight: label.implicitHeight
    opacity: pressed ? 0.2 : (hovered ? 0.7 : 1.0)

    contentItem: Text {
        id: label
        text: root.text
        color: root.color
        font.pixelSize: root.pixelSize
        font.underline: root.visualFocus
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    background: null
}
