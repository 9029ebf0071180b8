pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lirra

// The full-screen player over the whole window: the large artwork, the title with its heart and
// the artist and album links (which close the player and open the page), the time line, the
// transport with the mode buttons, the output device and the volume, and beside them the side
// panel that the session asks for (lyrics or queue). Escape and the close button close it.
// Everything it shows and does comes from FullscreenPlayerViewModel and the bar's model.
FocusScope {
    id: root
    objectName: "fullscreenPlayerPage"

    property UserContext userContext: AppShell.userContext
    readonly property FullscreenPlayerViewModel viewModel: vm
    readonly property NowPlayingBarModel player: vm.player
    readonly property bool showsPanel: vm.panel !== "none"

    focus: true
    Component.onCompleted: forceActiveFocus()

    FullscreenPlayerViewModel {
        id: vm
        userContext: root.userContext
        onUserContextChanged: player.width = 1000 // every control of the bar's width gates
    }
    Connections {
        target: vm.player
        function onShowAddToPlaylistPageChanged() {
            if (vm.player.showAddToPlaylistPage)
                addSheet.openFor([vm.player.currentTrackId])
        }
    }

    // The artwork, blurred and dimmed, behind everything.
    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    BlurredCover {
        id: backdrop
        objectName: "fullscreenBackdrop"
        anchors.fill: parent
        source: vm.player.artworkUrl
        opacity: backdrop.loaded ? 0.45 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.35) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.65) }
        }
    }
    // Nothing under the player takes a click or a wheel turn.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    // ---- top row: close, panel toggles ----
    PlayerButton {
        objectName: "fullscreenPlayerCloseButton"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 16
        frameSize: 36
        symbol: "chevron.down"
        symbolSize: 18
        secondary: true
        help: qsTr("Close")
        Accessible.name: qsTr("Close")
        onClicked: vm.close()
    }
    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        spacing: Theme.spacingS
        PlayerButton {
            objectName: "fullscreenLyricsButton"
            frameSize: 36
            symbol: "quote.bubble"
            symbolSize: 16
            secondary: vm.panel !== "lyrics"
            symbolColor: vm.panel === "lyrics" ? Theme.accent : Theme.primary
            help: qsTr("Lyrics")
            onClicked: vm.togglePanel("lyrics")
        }
        PlayerButton {
            objectName: "fullscreenQueueButton"
            frameSize: 36
            symbol: "list.bullet"
            symbolSize: 16
            secondary: vm.panel !== "queue"
            symbolColor: vm.panel === "queue" ? Theme.accent : Theme.primary
            help: qsTr("Queue")
            onClicked: vm.togglePanel("queue")
        }
    }

    // ---- the player column and the side panel ----
    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 64
        anchors.bottomMargin: 32
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        spacing: 40

        Item {
            id: playerArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: root.showsPanel ? 1 : 2

            ColumnLayout {
                id: playerColumn
                objectName: "playerColumn"
                // The artwork, square, as large as the area and the height allow; the controls
                // under it line up with its edges (never narrower than the transport needs).
                readonly property real side: Math.max(160, Math.min(playerArea.width, 480,
                                                                    playerArea.height - controls.implicitHeight - 18))
                anchors.centerIn: parent
                width: Math.min(playerArea.width, Math.max(side, 380))
                spacing: 18

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: playerColumn.side
                    Layout.preferredHeight: playerColumn.side

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -1
                        radius: 13
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.10)
                    }
                    NowPlayingArtwork {
                        objectName: "fullscreenArtwork"
                        anchors.fill: parent
                        url: vm.player.artworkUrl
                        pixelSize: 800
                        radius: Theme.radiusXL
                    }
                }

                ColumnLayout {
                    id: controls
                    Layout.fillWidth: true
                    spacing: 14

                    // Title, heart, the more menu; the credit line under it.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingM
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            Text {
                                objectName: "fullscreenTitle"
                                Layout.fillWidth: true
                                text: vm.player.hasCurrentTrack ? vm.player.title : qsTr("Nothing Playing")
                                font.pixelSize: 22
                                font.weight: Font.Bold
                                color: Theme.primary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                            Flow {
                                objectName: "fullscreenCreditLine"
                                Layout.fillWidth: true
                                visible: vm.player.hasCurrentTrack
                                spacing: 0
                                Repeater {
                                    model: vm.player.artists
                                    delegate: Row {
                                        id: credit
                                        required property var modelData
                                        required property int index
                                        LinkText {
                                            objectName: "fullscreenArtistLink:" + credit.modelData.id
                                            text: credit.modelData.name
                                            pixelSize: 15
                                            color: Theme.secondary
                                            onClicked: vm.openArtist(credit.modelData.id)
                                        }
                                        Text {
                                            visible: credit.index < vm.player.artists.length - 1
                                            text: ", "
                                            font.pixelSize: 15
                                            color: Theme.secondary
                                            textFormat: Text.PlainText
                                        }
                                    }
                                }
                                Text {
                                    visible: vm.player.hasAlbum
                                    text: " \u2014 "
                                    font.pixelSize: 15
                                    color: Theme.secondary
                                    textFormat: Text.PlainText
                                }
                                LinkText {
                                    objectName: "fullscreenAlbumLink"
                                    visible: vm.player.hasAlbum
                                    text: vm.player.albumName
                                    pixelSize: 15
                                    color: Theme.secondary
                                    maximumWidth: playerColumn.width
                                    onClicked: vm.openAlbum()
                                }
                            }
                        }
                        PlayerButton {
                            objectName: "fullscreenHeartButton"
                            frameSize: 32
                            enabled: vm.player.hasCurrentTrack
                            symbol: vm.player.isFavorite ? "heart.fill" : "heart"
                            symbolSize: 18
                            symbolColor: vm.player.isFavorite ? Theme.accentColorFor("red") : Theme.secondary
                            help: vm.player.isFavorite ? qsTr("Unfavorite") : qsTr("Favorite")
                            onClicked: vm.player.flipFavorite()
                        }
                        PlayerButton {
                            id: moreButton
                            objectName: "fullscreenMoreButton"
                            frameSize: 32
                            symbol: "ellipsis"
                            symbolSize: 16
                            secondary: true
                            enabled: vm.player.hasCurrentTrack
                            help: qsTr("More")
                            onClicked: moreMenu.openAt(vm.player.moreMenuEntries, moreButton, moreButton.width - 220, moreButton.height + 4)
                        }
                    }

                    PlaybackTimeView {
                        objectName: "fullscreenTimeView"
                        Layout.fillWidth: true
                        layout: "vertical"
                        userContext: root.userContext
                    }

                    // Transport with the mode buttons at its ends.
                    RowLayout {
                        objectName: "fullscreenTransport"
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 18
                        ShuffleModeButton {
                            objectName: "fullscreenShuffleButton"
                            frameSize: 36
                            mode: vm.player.shuffleMode
                            onClicked: vm.player.toggleShuffle()
                        }
                        PlayerButton {
                            objectName: "fullscreenPreviousButton"
                            symbol: "backward.fill"
                            symbolSize: 24
                            frameSize: 48
                            enabled: vm.player.hasQueue
                            help: qsTr("Previous")
                            onClicked: vm.player.previousTrack()
                        }
                        PlayerButton {
                            objectName: "fullscreenPlayPauseButton"
                            symbol: vm.player.playPauseSymbol
                            symbolSize: 38
                            frameSize: 60
                            enabled: vm.player.hasQueue
                            help: vm.player.isPlaying ? qsTr("Pause") : qsTr("Play")
                            onClicked: vm.player.togglePlayPause()
                        }
                        PlayerButton {
                            objectName: "fullscreenNextButton"
                            symbol: "forward.fill"
                            symbolSize: 24
                            frameSize: 48
                            enabled: vm.player.hasQueue
                            help: qsTr("Next")
                            onClicked: vm.player.nextTrack()
                        }
                        LoopModeButton {
                            objectName: "fullscreenLoopButton"
                            frameSize: 36
                            mode: vm.player.loopMode
                            onClicked: vm.player.cycleLoopMode()
                        }
                    }

                    // Output device and volume.
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.spacingM
                        DevicePickerView {
                            objectName: "fullscreenDevicePicker"
                            frameSize: 36
                            userContext: root.userContext
                        }
                        VolumeControl {
                            objectName: "fullscreenVolume"
                            userContext: root.userContext
                            showsSlider: true
                        }
                    }
                }
            }
        }

        // The side panel: lyrics or the queue.
        Rectangle {
            objectName: "fullscreenSidePanel"
            visible: root.showsPanel
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.maximumWidth: 640
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.28)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
            clip: true

            // A Loader of Qt 6.4 cannot build an inline component of a bound file, so each
            // panel comes from its file, handed the session as it is made.
            Loader {
                id: lyricsLoader
                anchors.fill: parent
                anchors.margins: 8
                active: vm.panel === "lyrics"
                visible: active
                Component.onCompleted: lyricsLoader.setSource("LyricsView.qml", { userContext: root.userContext })
            }
            Binding {
                target: lyricsLoader.item as LyricsView
                property: "userContext"
                value: root.userContext
            }
            Loader {
                id: queueLoader
                anchors.fill: parent
                anchors.margins: 8
                active: vm.panel === "queue"
                visible: active
                Component.onCompleted: queueLoader.setSource("../nowplaying/QueueList.qml", { userContext: root.userContext })
            }
            Binding {
                target: queueLoader.item as QueueList
                property: "userContext"
                value: root.userContext
            }
        }
    }

    EntryMenu {
        id: moreMenu
        objectName: "fullscreenMoreMenu"
        onChosen: (action) => vm.player.runMenuAction(action)
    }
    AddToPlaylistSheet {
        id: addSheet
        objectName: "fullscreenAddToPlaylistSheet"
        userContext: root.userContext
        onPresentedChanged: if (!presented) vm.player.showAddToPlaylistPage = false
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.visible && !addSheet.presented
        onActivated: vm.close()
    }
    // The player's keys, as in the bar (which is hidden meanwhile).
    Instantiator {
        model: PlayerShortcuts.bar
        delegate: Shortcut {
            id: shortcut
            required property var modelData
            sequences: [shortcut.modelData.sequence]
            enabled: root.visible
            onActivated: vm.player.trigger(shortcut.modelData.action)
        }
    }
}
