import QtQuick
import Lirra

// The now-playing mark of the track lists: four thin bars in the accent colour rising and
// falling, each at its own offset, once every 0.8 seconds. Every mark reads the same clock, so
// two marks on screen move in step. It runs only while visible.
Item {
    id: root

    implicitWidth: 30
    implicitHeight: 30

    property real time: Utils.animationClock()

    FrameAnimation {
        running: root.visible
        onTriggered: root.time = Utils.animationClock()
    }

    Row {
        anchors.centerIn: parent
        height: 22
        spacing: Theme.spacingXXS
        Repeater {
            model: [
                { low: 4, high: 16, phase: 0 },
                { low: 10, high: 20, phase: 0.1 },
                { low: 10, high: 22, phase: 0.35 },
                { low: 8, high: 18, phase: 0.25 }
            ]
            Rectangle {
                required property var modelData
                anchors.bottom: parent.bottom
                width: 4
                height: Utils.playingBarHeight(modelData.low, modelData.high, modelData.phase, root.time)
                radius: 2
                color: Theme.accent
            }
        }
    }
}
