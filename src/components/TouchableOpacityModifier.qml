import QtQuick

// Hover dimming for any item: place it inside the item. The item's opacity becomes 0.7 while
// the pointer is over it.
HoverHandler {
    id: root

    readonly property bool isHovering: hovered
    property real _opacity: hovered ? 0.7 : 1.0
    Behavior on _opacity { NumberAnimation { duration: 100; easing.type: Easing.InOutQuad } }

    property Binding _apply: Binding {
        target: root.parent
        property: "opacity"
        value: root._opacity
    }
}
