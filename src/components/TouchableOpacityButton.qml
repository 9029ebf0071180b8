import QtQuick
import QtQuick.Templates as T
import Lirra

// A button that dims its label while pressed (0.2) or under the pointer (0.7). The label is an
// optional symbol and a text in `foregroundColor`; a page may set its own contentItem.
// `backgroundOpacity` above 0 puts the primary colour behind the label at that opacity.
// Reached by Tab, it shows the focus ring and answers Space, Return and Enter.
T.AbstractButton {
    id: root

    property color foregroundColor: Theme.primary
    property real backgroundOpacity: 0
    property string iconName
    property real iconSize: 13
    property alias focusRadius: focusRing.radius
    // Below 0 the ring is drawn inside the button: for rows that fill a card, whose edge would
    // clip a ring outside them.
    property alias focusOffset: focusRing.offset
    readonly property bool isHovering: hovered
    readonly property real targetOpacity: pressed ? 0.2 : (hovered ? 0.7 : 1.0)

    property real _hoverOpacity: hovered ? 0.7 : 1.0
    Behavior on _hoverOpacity { NumberAnimation { duration: 100; easing.type: Easing.InOutQuad } }

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    spacing: Theme.spacingS
    padding: 0
    font.pixelSize: Theme.bodySize
    opacity: pressed ? 0.2 : _hoverOpacity

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Row {
        spacing: root.iconName.length > 0 && root.text.length > 0 ? root.spacing : 0
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: root.iconSize
            color: root.foregroundColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.text.length > 0
            text: root.text
            font: root.font
            color: root.foregroundColor
            textFormat: Text.PlainText
        }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        id: focusRing
        shown: root.visualFocus
    }

    background: Rectangle {
        visible: root.backgroundOpacity > 0
        color: Theme.withOpacity(Theme.primary, root.backgroundOpacity)
    }
}
