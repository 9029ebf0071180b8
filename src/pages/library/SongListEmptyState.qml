import QtQuick
import QtQuick.Layouts
import Lirra

// The "nothing here" view over an empty song list: a large symbol, a title and a line of
// description, centred. Without an action it takes no clicks, so the list beneath stays usable;
// with one (`actionText`) it offers that button ("Try Again" after a failure).
ColumnLayout {
    id: root

    property string title
    property string symbol
    property string description
    property string actionText

    signal actionTriggered()

    enabled: actionText.length > 0
    spacing: Theme.spacing

    SymbolImage {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 4
        name: root.symbol
        size: 40
        color: Theme.secondary
    }
    Text {
        objectName: "emptyStateTitle"
        Layout.alignment: Qt.AlignHCenter
        text: root.title
        color: Theme.primary
        font.pixelSize: Theme.title3Size
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    Text {
        objectName: "emptyStateDescription"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 320
        text: root.description
        color: Theme.secondary
        font.pixelSize: Theme.bodySize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    SheetButton {
        objectName: "emptyStateAction"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        visible: root.actionText.length > 0
        text: root.actionText
        onClicked: root.actionTriggered()
    }
}
