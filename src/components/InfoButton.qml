import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as C
import Lirra

// The small circled "i" beside a settings row; a click opens (and a second click closes) a
// popover with `text`, 300 points wide, growing in height as the text wraps.
T.AbstractButton {
    id: root

    property real size: 14
    property bool popoverPresented: false

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitWidth: icon.implicitWidth
    implicitHeight: icon.implicitHeight
    Accessible.name: qsTr("Information")

    contentItem: SymbolImage {
        id: icon
        name: "info.circle"
        size: root.size
        color: effect.color
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    FocusRing {
        radius: width / 2
        shown: root.visualFocus
    }

    SecondaryButtonEffect {
        id: effect
        scale: 1.1
        duration: 0.1
    }

    onClicked: popoverPresented = !popoverPresented
    onPopoverPresentedChanged: popoverPresented ? popover.open() : popover.close()

    C.ToolTip.visible: hovered && !popoverPresented
    C.ToolTip.delay: 600
    C.ToolTip.text: qsTr("Information")

    T.Popup {
        id: popover
        objectName: "popover"
        // Below the button; the parent's own presses toggle, so they must not close it first.
        y: root.height + 6
        x: Math.round((root.width - width) / 2)
        padding: 16
        // Kept inside the window when the button sits near an edge.
        margins: 8
        width: 300 + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onClosed: root.popoverPresented = false

        background: Item {
            // A soft dark rim so the popover stands off whatever lies under it.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                anchors.topMargin: -1
                anchors.bottomMargin: -6
                radius: 13
                color: Qt.rgba(0, 0, 0, 0.35)
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.controlBackground
                radius: Theme.radiusL
                border.width: 1
                border.color: Theme.fieldBorder
            }
        }
        contentItem: Text {
            objectName: "popoverText"
            text: root.text
            width: 300
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.primary
            font.pixelSize: Theme.bodySize
        }
    }
}
