pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The volume of the players: a speaker button that mutes and unmutes, an optional slider, and
// the volume shortcuts (from the PlayerShortcuts table) while the control is in the window. All
// controls show the session's one level.
Row {
    id: root

    property UserContext userContext: AppShell.userContext
    property bool showsSlider: true
    readonly property VolumeControlModel model: volume

    spacing: Theme.spacing
    // The slider's tint follows the pointer over the whole row, easing in and out.
    readonly property bool isHovered: rowHover.hovered
    property color sliderTint: isHovered ? Theme.accent : Theme.primary
    Behavior on sliderTint { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    HoverHandler {
        id: rowHover
    }

    VolumeControlModel {
        id: volume
        userContext: root.userContext
    }

    PlayerButton {
        objectName: "muteButton"
        anchors.verticalCenter: parent.verticalCenter
        frameSize: 36
        symbol: volume.symbol
        symbolSize: 16
        secondary: true
        help: volume.volume > 0 ? qsTr("Mute") : qsTr("Unmute")
        onClicked: volume.toggleMute()
    }

    C.Slider {
        id: slider
        objectName: "volumeSlider"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showsSlider
        width: 100
        height: 24
        from: 0
        to: 1
        value: volume.volume
        focusPolicy: Qt.TabFocus
        onMoved: volume.commitVolume(value)
        Accessible.name: qsTr("Volume")

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 100
            implicitHeight: 4
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.withOpacity(Theme.primary, 0.2)
            Rectangle {
                objectName: "volumeSliderFill"
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: root.sliderTint
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 12
            implicitHeight: 12
            radius: Theme.radiusS
            color: "white"
            border.width: slider.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
    }

    Instantiator {
        model: PlayerShortcuts.volume
        delegate: Shortcut {
            required property var modelData
            sequences: [modelData.sequence]
            enabled: root.visible
            onActivated: volume.trigger(modelData.action)
        }
    }
}
