import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// A yes/no question over the window: `accepted` for "Yes"; "No", Escape and a click outside
// answer no.
C.Dialog {
    id: root

    property string text

    parent: C.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, parent ? parent.width - 40 : 380)
    modal: true
    padding: 20
    topPadding: 6
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        color: Theme.sheetBackground
        radius: Theme.radiusXL
        border.width: 1
        border.color: Theme.fieldBorder
    }
    header: Text {
        text: root.title
        color: Theme.primary
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        padding: 20
        bottomPadding: 4
        textFormat: Text.PlainText
    }
    contentItem: Text {
        objectName: "confirmText"
        text: root.text
        color: Theme.secondary
        font.pixelSize: Theme.bodySize
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    footer: RowLayout {
        spacing: Theme.spacingM
        Item { Layout.fillWidth: true }
        SheetButton {
            objectName: "confirmNo"
            text: qsTr("No")
            onClicked: root.reject()
        }
        SheetButton {
            objectName: "confirmYes"
            text: qsTr("Yes")
            prominent: true
            onClicked: root.accept()
        }
        Item { implicitWidth: 10 }
    }
    onOpened: forceActiveFocus()
}
