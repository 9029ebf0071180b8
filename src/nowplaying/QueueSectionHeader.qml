import QtQuick
import Lirra

// The heading over a section of the queue panel: "Now Playing" or "Up Next".
Item {
    id: root

    required property string section

    width: ListView.view ? ListView.view.width : 0
    height: 34

    Text {
        objectName: "queueSectionHeader"
        anchors.left: parent.left
        anchors.leftMargin: Theme.padding
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: root.section === "nowPlaying" ? qsTr("Now Playing") : qsTr("Up Next")
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        color: Theme.secondary
        textFormat: Text.PlainText
    }
}
