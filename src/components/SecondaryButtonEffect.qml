import QtQuick
import Lirra

// DefaultButtonEffect that also brightens: `color` is the primary colour while hovered and
// the secondary colour otherwise. Bind the content's colour to it, or name the item to tint
// in `colorTarget` (its "color" property is set).
HoverHandler {
    id: root

    property real scale: 1.1
    property real duration: 0.1
    property Item colorTarget: null
    readonly property bool isHovering: hovered
    readonly property color color: _color

    property real _scale: hovered ? scale : 1.0
    property color _color: hovered ? Theme.primary : Theme.secondary
    Behavior on _scale { NumberAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad } }
    Behavior on _color { ColorAnimation { duration: root.duration * 1000; easing.type: Easing.InOutQuad } }

    property Binding _applyScale: Binding {
        target: root.parent
        property: "scale"
        value: root._scale
    }
    property Binding _applyColor: Binding {
        target: root.colorTarget
        when: root.colorTarget !== null
        property: "color"
        value: root._color
    }
}
