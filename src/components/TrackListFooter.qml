import QtQuick
import Lirra

// The line under a track list: a rule, then "12 songs, 48 minutes" (the list model's
// footerText).
Column {
    id: root

    property string text

    spacing: Theme.spacingL
    bottomPadding: 8

    Rectangle {
        width: root.width
        height: 1
        color: Theme.separator
    }
    Text {
        objectName: "footerText"
        width: root.width
        text: root.text
        color: Theme.secondary
        font.pixelSize: Theme.footnoteSize
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
