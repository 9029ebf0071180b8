import QtQuick
import QtQuick.Layouts
import Lirra

// One settings row: the label (and an optional "i" with `info`), then the row's control on the
// right (`control`, any item). A hairline above every row but the first of its card.
Item {
    id: root

    property string label
    property string info
    property string detail
    property alias control: controlSlot.data
    // An optional item before the label (the account's picture).
    property alias leading: leadingSlot.data
    property bool first: false

    Layout.fillWidth: true
    implicitHeight: Math.max(36, content.implicitHeight + 12)

    Rectangle {
        visible: !root.first
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.separator
    }
    RowLayout {
        id: content
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: Theme.spacingS

        Item {
            id: leadingSlot
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: children.length > 0 ? 4 : 0
            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            RowLayout {
                spacing: Theme.spacingS
                Text {
                    text: root.label
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    textFormat: Text.PlainText
                }
                InfoButton {
                    visible: root.info.length > 0
                    text: root.info
                }
            }
            Text {
                Layout.fillWidth: true
                visible: root.detail.length > 0
                text: root.detail
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
            }
        }
        Item {
            id: controlSlot
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
