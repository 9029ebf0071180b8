import QtQuick
import QtQuick.Layouts
import Lirra

// A titled group of settings rows on a rounded card; rows are separated by hairlines.
ColumnLayout {
    id: root

    property string title
    property string footnote
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: Theme.spacingS

    Text {
        Layout.leftMargin: 4
        visible: root.title.length > 0
        text: root.title
        color: Theme.secondary
        font.pixelSize: Theme.subheadlineSize
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 8
        radius: Theme.radiusL
        color: Qt.rgba(1, 1, 1, 0.05)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)

        ColumnLayout {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 4
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 0
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: root.footnote.length > 0
        text: root.footnote
        color: Theme.tertiary
        font.pixelSize: Theme.footnoteSize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
