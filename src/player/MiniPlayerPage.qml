import QtQuick
import QtQuick.Layouts
import Lirra

// The now-playing sheet of the compact layout (which this desktop never chooses): the artwork,
// the title and artists, the time line and the transport, and the way back through `dismiss`
// (the close button or Escape).
FocusScope {
    id: root
    objectName: "miniPlayerPage"

    property UserContext userContext: AppShell.userContext
    signal dismiss()

    implicitWidth: 400
    implicitHeight: 640
    focus: true

    NowPlayingBarModel {
        id: player
        userContext: root.userContext
        artworkSize: 600
        width: 1000
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    PlayerButton {
        objectName: "miniPlayerCloseButton"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 8
        frameSize: 32
        symbol: "chevron.down"
        symbolSize: 16
        secondary: true
        help: qsTr("Close")
        onClicked: root.dismiss()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 48
        spacing: Theme.padding

        NowPlayingArtwork {
            objectName: "miniPlayerArtwork"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(parent.width, parent.height - 220)
            Layout.preferredHeight: Layout.preferredWidth
            url: player.artworkUrl
            pixelSize: 600
            radius: Theme.radiusXL
        }
        Text {
            objectName: "miniPlayerTitle"
            Layout.fillWidth: true
            text: player.hasCurrentTrack ? player.title : qsTr("Nothing Playing")
            font.pixelSize: 20
            font.weight: Font.Bold
            color: Theme.primary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: player.artistName
            font.pixelSize: 15
            color: Theme.secondary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        PlaybackTimeView {
            Layout.fillWidth: true
            layout: "vertical"
            userContext: root.userContext
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24
            PlayerButton {
                objectName: "miniPlayerPreviousButton"
                symbol: "backward.fill"; symbolSize: 22; frameSize: 44
                enabled: player.hasQueue
                help: qsTr("Previous")
                onClicked: player.previousTrack()
            }
            PlayerButton {
                objectName: "miniPlayerPlayPauseButton"
                symbol: player.playPauseSymbol; symbolSize: 34; frameSize: 56
                enabled: player.hasQueue
                help: player.isPlaying ? qsTr("Pause") : qsTr("Play")
                onClicked: player.togglePlayPause()
            }
            PlayerButton {
                objectName: "miniPlayerNextButton"
                symbol: "forward.fill"; symbolSize: 22; frameSize: 44
                enabled: player.hasQueue
                help: qsTr("Next")
                onClicked: player.nextTrack()
            }
        }
        Item { Layout.fillHeight: true }
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.visible
        onActivated: root.dismiss()
    }
}
