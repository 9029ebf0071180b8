import QtQuick
import Lirra

// The line a home or search section shows in place of its content when its request failed.
Row {
    id: root
    property string text
    spacing: Theme.spacingS
    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: "exclamationmark.triangle.fill"
        size: 12
        color: Theme.accentColorFor("orange")
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: Theme.secondary
        font.pixelSize: Theme.subheadlineSize
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, Math.max(0, (root.parent ? root.parent.width : 600) - 60))
    }
}
