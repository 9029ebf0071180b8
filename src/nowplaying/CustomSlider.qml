import QtQuick
import Lirra

// The thin seek bar of the players: a rounded bar whose filled part shows `value` between 0 and
// `upperBound`, brighter under the pointer, without a thumb. A press or drag reports the value
// under the pointer (`moved`), the release `ended`; a gesture taken away (the window lost the
// pointer) reports `cancelled`. The item is always 8 high; a thicker bar reaches above and below.
Item {
    id: root

    property real value: 0
    property real upperBound: 1
    property real barHeight: 4
    property real topInset: 0
    property real bottomInset: 0
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: area.pressed
    readonly property real fraction: SliderMath.fraction(value, 0, upperBound)

    signal moved(real value)
    signal ended()
    signal cancelled()

    implicitHeight: 8
    implicitWidth: 200
    height: 8
    opacity: enabled ? 1 : 0.5

    Item {
        id: bar
        objectName: "sliderBar"
        width: root.width
        height: root.barHeight
        anchors.verticalCenter: parent.verticalCenter
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.withOpacity(Theme.primary, 0.2)
        }
        Rectangle {
            objectName: "sliderFill"
            width: root.width * root.fraction
            height: parent.height
            radius: height / 2
            color: Theme.withOpacity(Theme.primary, root.hovered || area.pressed ? 1.0 : 0.6)
        }
    }

    HoverHandler {
        id: hover
        enabled: root.enabled
    }

    MouseArea {
        id: area
        objectName: "sliderHitArea"
        x: 0
        y: -root.topInset
        width: root.width
        height: root.topInset + root.height + root.bottomInset
        enabled: root.enabled
        preventStealing: true
        onPressed: (mouse) => root.moved(SliderMath.valueAt(mouse.x, width, root.upperBound))
        onPositionChanged: (mouse) => { if (pressed) root.moved(SliderMath.valueAt(mouse.x, width, root.upperBound)) }
        onReleased: root.ended()
        onCanceled: root.cancelled()
    }
}
