import QtQuick

// Enlarges the item it is placed in while the pointer is over it, about the item's centre.
// `duration` is in seconds.
HoverHandler {
    id: root

    property real scale: 1.1
    property real duration: 0.1
    readonly property bool isHovering: hovered
    property real _scale: hovered ? scale : 1.0
    Behavior on _scale { NumberAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad } }

    property Binding _apply: Binding {
        target: root.parent
        property: "scale"
        value: root._scale
    }
}
