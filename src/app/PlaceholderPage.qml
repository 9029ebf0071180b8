import QtQuick
import Lirra

// Stands in for a page that is not built yet: its title, centred, on the window background.
Item {
    id: page
    objectName: "placeholderPage"

    // {title, ...}: the destination the page was opened for.
    property var destination: ({})
    readonly property string title: destination && destination.title ? destination.title : ""

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        text: page.title
        color: Theme.tertiary
        font.pixelSize: Theme.title2Size
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
    }
}
