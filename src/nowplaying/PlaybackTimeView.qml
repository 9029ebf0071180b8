pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lirra

// The time line of the players: the seek bar with the elapsed and the total time, in one of
// three layouts ("inline" in the now-playing bar, "vertical" in the full-screen player, with the
// audio-format line under the bar, and "horizontal"). The time is sampled while the view is on
// screen; a drag shows the dragged time and seeks once, on release.
Item {
    id: root

    property UserContext userContext: AppShell.userContext
    property string layout: "inline"
    readonly property SeekDragModel model: line
    readonly property bool vertical: layout === "vertical"
    readonly property real labelSize: layout === "inline" ? 10 : 12

    implicitWidth: vertical ? 480 : 300
    implicitHeight: vertical ? column.implicitHeight : row.implicitHeight

    SeekDragModel {
        id: line
        userContext: root.userContext
        active: root.visible && root.Window.window !== null
    }

    RowLayout {
        id: row
        visible: !root.vertical
        anchors.fill: parent
        spacing: root.layout === "inline" ? 6 : 8

        Text {
            objectName: "elapsedLabel"
            text: line.elapsedText
            font.pixelSize: root.labelSize
            color: Theme.secondary
            textFormat: Text.PlainText
        }
        CustomSlider {
            objectName: "timeSlider"
            visible: !root.vertical
            Layout.fillWidth: true
            Layout.maximumWidth: root.layout === "horizontal" ? 480 : -1
            Layout.alignment: Qt.AlignVCenter
            value: line.sliderValue
            upperBound: line.upperBound
            barHeight: root.layout === "inline" ? 4 : 8
            enabled: line.enabled
            onMoved: (v) => line.dragTo(v)
            onEnded: line.release()
            onCancelled: line.cancel()
        }
        Text {
            objectName: "totalLabel"
            text: line.totalText
            font.pixelSize: root.labelSize
            color: Theme.secondary
            textFormat: Text.PlainText
        }
    }

    ColumnLayout {
        id: column
        objectName: "verticalTimeColumn"
        visible: root.vertical
        width: Math.min(480, root.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spacingS
        scale: line.isDragging ? 1.02 : 1.0
        Behavior on scale { SpringAnimation { spring: 6; damping: 0.7 } }
        // Brighter while dragged; the layer only exists while there is something to brighten,
        // and never under the software renderer, which draws no shader effect (the column
        // would vanish).
        property real brightness: line.isDragging ? 0.25 : 0
        Behavior on brightness { SpringAnimation { spring: 6; damping: 0.7 } }
        readonly property bool canBrighten: GraphicsInfo.api !== GraphicsInfo.Software
        layer.enabled: canBrighten && brightness > 0.001
        layer.effect: ShaderEffect {
            objectName: "verticalTimeBrightness"
            readonly property real brightness: column.brightness
            fragmentShader: "qrc:/Lirra/components/shaders/brighten.frag.qsb"
        }

        CustomSlider {
            objectName: "verticalTimeSlider"
            Layout.fillWidth: true
            value: line.sliderValue
            upperBound: line.upperBound
            barHeight: line.isDragging ? 12 : 8
            Behavior on barHeight { SpringAnimation { spring: 6; damping: 0.7 } }
            enabled: line.enabled
            onMoved: (v) => line.dragTo(v)
            onEnded: line.release()
            onCancelled: line.cancel()
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "verticalElapsedLabel"
                text: line.elapsedText
                font.pixelSize: root.labelSize
                color: line.isDragging ? Theme.primary : Theme.secondary
                textFormat: Text.PlainText
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "audioFormatLine"
                visible: text.length > 0
                text: line.audioFormatLine
                font.pixelSize: 11
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "verticalTotalLabel"
                text: line.totalText
                font.pixelSize: root.labelSize
                color: Theme.secondary
                textFormat: Text.PlainText
            }
        }
    }
}
