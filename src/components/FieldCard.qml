import QtQuick
import QtQuick.Templates as T
import Lirra

// A control on the field background; set contentItem and, for inset content, padding.
T.Control {
    id: root
    property real radius: 10

    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    background: FieldBackground { radius: root.radius }
}
