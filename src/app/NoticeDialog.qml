import QtQuick
import QtQuick.Controls
import Lirra

// The window's notice: a message the user must see (a login that could not be saved), with OK.
// Escape closes it.
Dialog {
    id: noticeDialog
    objectName: "noticeDialog"
    property alias text: noticeText.text
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    modal: true
    // Takes the keyboard so Escape closes it.
    focus: true
    padding: 20
    topPadding: 8
    title: qsTr("Login Not Saved")
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle {
        color: Theme.sheetBackground
        radius: Theme.radiusXL
        border.width: 1
        border.color: Theme.fieldBorder
    }
    header: Text {
        text: noticeDialog.title
        leftPadding: 20; rightPadding: 20; topPadding: 18
        color: Theme.primary
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    footer: Item {
        implicitHeight: 48
        TouchableOpacityButton {
            objectName: "noticeOkButton"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            text: qsTr("OK")
            foregroundColor: Theme.accent
            font.weight: Font.DemiBold
            onClicked: noticeDialog.accept()
        }
    }
    Label {
        id: noticeText
        objectName: "noticeText"
        width: parent.width
        wrapMode: Text.WordWrap
        color: Theme.secondary
        font.pixelSize: Theme.bodySize
        textFormat: Text.PlainText
    }
}
