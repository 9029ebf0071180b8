import QtQuick
import Lirra

// The empty state of a list page, centred over its content: a symbol, a title and one line of
// description. It takes no clicks or scrolls, so the list beneath keeps working.
Item {
    id: root
    objectName: "emptyState"

    property bool shown: false
    property string title
    property string symbol
    property string description

    anchors.fill: parent
    enabled: false
    visible: shown

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: Theme.spacing

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: 40
            color: Theme.secondary
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "emptyStateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            color: Theme.primary
            font.pixelSize: Theme.title2Size
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "emptyStateDescription"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.description
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
