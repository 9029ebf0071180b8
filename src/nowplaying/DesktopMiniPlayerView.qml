import QtQuick
import QtQuick.Layouts
import Lirra

// The content of the floating mini player, 360 by 150: the current track, the seek bar with
// the elapsed and the remaining time, and the transport row from shuffle to loop. Over the
// track row the pointer brings up a pill with the output device and the way back to the main
// window. It works on the engine it is given, without a session of its own.
Item {
    id: root
    objectName: "desktopMiniPlayer"

    property PlaybackEngine engine: null
    readonly property NowPlayingBarModel model: player
    readonly property bool isHovering: trackHover.hovered

    // The panel hosting the view closes itself and brings up the main window.
    signal openMainWindowRequested()
    signal notice(string message)

    width: 360
    height: 150

    NowPlayingBarModel {
        id: player
        engine: root.engine
        artworkSize: 160
        onMainWindowRequested: root.openMainWindowRequested()
    }
    SeekDragModel {
        id: line
        engine: root.engine
        active: root.visible
    }

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(0.15, 0.15, 0.16, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        anchors.bottomMargin: 12
        spacing: Theme.spacingM

        // ---- track row ----
        Item {
            id: trackRow
            objectName: "miniTrackRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 44

            HoverHandler { id: trackHover }

            RowLayout {
                anchors.fill: parent
                spacing: Theme.spacingM
                opacity: root.isHovering ? 0.6 : 1
                Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

                Artwork {
                    objectName: "miniArtwork"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    source: player.artworkUrl
                    pixelSize: 160
                    radius: Theme.radiusS
                    backdrop: true
                }
                ColumnLayout {
                    visible: player.hasCurrentTrack
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        objectName: "miniTitle"
                        Layout.fillWidth: true
                        text: player.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.primary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "miniCredit"
                        Layout.fillWidth: true
                        text: player.artistName + " \u2014 " + player.albumName
                        font.pixelSize: 12
                        color: Theme.secondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    objectName: "nothingPlaying"
                    visible: !player.hasCurrentTrack
                    Layout.fillWidth: true
                    text: qsTr("Nothing Playing")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                    textFormat: Text.PlainText
                }
            }

            Rectangle {
                objectName: "miniHoverPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                opacity: root.isHovering ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                width: pill.implicitWidth + 20
                height: pill.implicitHeight + 10
                radius: height / 2
                color: Theme.withOpacity(Theme.primary, 0.15)
                Row {
                    id: pill
                    anchors.centerIn: parent
                    spacing: Theme.spacingM
                    DevicePickerView {
                        objectName: "miniDevicePicker"
                        frameSize: 24
                        symbolSize: 13
                        engine: root.engine
                        onNotice: (message) => root.notice(message)
                    }
                    PlayerButton {
                        objectName: "openMainWindowButton"
                        frameSize: 24
                        symbol: "macwindow"
                        symbolSize: 14
                        secondary: true
                        help: qsTr("Open Main Window")
                        onClicked: player.openMainWindow()
                    }
                }
            }
        }

        // ---- seek row ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXXS
            CustomSlider {
                objectName: "miniSlider"
                Layout.fillWidth: true
                value: line.sliderValue
                upperBound: line.upperBound
                barHeight: 6
                enabled: line.enabled
                onMoved: (v) => line.dragTo(v)
                onEnded: line.release()
                onCancelled: line.cancel()
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "miniElapsed"
                    text: line.elapsedText
                    font.pixelSize: 11
                    color: Theme.secondary
                    textFormat: Text.PlainText
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "miniRemaining"
                    text: line.remainingText
                    font.pixelSize: 11
                    color: Theme.secondary
                    textFormat: Text.PlainText
                }
            }
        }

        // ---- transport row ----
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ShuffleModeButton {
                objectName: "miniShuffle"
                mode: player.shuffleMode
                onClicked: player.toggleShuffle()
            }
            Item { Layout.fillWidth: true }
            PlayerButton {
                objectName: "miniPrevious"
                symbol: "backward.fill"
                symbolSize: 18
                enabled: player.hasQueue
                onClicked: player.previousTrack()
            }
            Item { Layout.fillWidth: true }
            PlayerButton {
                objectName: "miniPlayPause"
                symbol: player.playPauseSymbol
                symbolSize: 24
                frameSize: 30
                enabled: player.hasQueue
                onClicked: player.togglePlayPause()
            }
            Item { Layout.fillWidth: true }
            PlayerButton {
                objectName: "miniNext"
                symbol: "forward.fill"
                symbolSize: 18
                enabled: player.hasQueue
                onClicked: player.nextTrack()
            }
            Item { Layout.fillWidth: true }
            LoopModeButton {
                objectName: "miniLoop"
                mode: player.loopMode
                onClicked: player.cycleLoopMode()
            }
        }
    }
}
