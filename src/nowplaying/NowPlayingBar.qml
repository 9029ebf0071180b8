pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The main window's player strip, a capsule over the bottom of the content column: transport
// (with shuffle and loop from 760 wide), the current track (artwork, title, heart, artist and
// album links, the "more" menu, the time line) and the tools (lyrics and queue from 600 wide,
// the output device, the volume with its slider from 880 wide). It carries the player's
// keyboard shortcuts. Everything it shows and does comes from NowPlayingBarModel.
Item {
    id: root
    objectName: "nowPlayingBar"

    property UserContext userContext: AppShell.userContext
    property real iconSize: 15
    property real playIconSize: 22
    property real buttonSize: 32
    readonly property NowPlayingBarModel model: bar

    implicitHeight: 60
    implicitWidth: 1000

    NowPlayingBarModel {
        id: bar
        userContext: root.userContext
        width: root.width
        artworkSize: 120
        onShowAddToPlaylistPageChanged: if (showAddToPlaylistPage) addSheet.openFor([bar.currentTrackId])
        onMiniPlayerRequested: MiniPlayerPanelController.show()
    }

    // The glass: a capsule that also takes every click that reaches it, so nothing beneath the
    // bar receives one.
    Rectangle {
        id: glass
        objectName: "barGlass"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.16, 0.16, 0.17, 0.94)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: height / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.05) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0.0) }
            }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        spacing: Theme.spacingL

        // ---- transport ----
        Row {
            objectName: "transportGroup"
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingXXS

            ShuffleModeButton {
                objectName: "shuffleButton"
                visible: bar.showsModeButtons
                frameSize: root.buttonSize
                mode: bar.shuffleMode
                onClicked: bar.toggleShuffle()
            }
            PlayerButton {
                objectName: "previousButton"
                symbol: "backward.fill"
                symbolSize: root.iconSize
                frameSize: root.buttonSize
                enabled: bar.hasQueue
                help: qsTr("Previous")
                onClicked: bar.previousTrack()
            }
            PlayerButton {
                objectName: "playPauseButton"
                symbol: bar.playPauseSymbol
                symbolSize: root.playIconSize
                frameSize: root.buttonSize
                enabled: bar.hasQueue
                help: bar.isPlaying ? qsTr("Pause") : qsTr("Play")
                onClicked: bar.togglePlayPause()
            }
            PlayerButton {
                objectName: "nextButton"
                symbol: "forward.fill"
                symbolSize: root.iconSize
                frameSize: root.buttonSize
                enabled: bar.hasQueue
                help: qsTr("Next")
                onClicked: bar.nextTrack()
            }
            LoopModeButton {
                objectName: "loopButton"
                visible: bar.showsModeButtons
                frameSize: root.buttonSize
                mode: bar.loopMode
                onClicked: bar.cycleLoopMode()
            }
        }

        // ---- the current track ----
        Item {
            id: trackGroup
            objectName: "trackGroup"
            Layout.fillWidth: true
            Layout.fillHeight: true

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: (mouse) => contextMenu.openAt(bar.contextMenuEntries, trackGroup, mouse.x, mouse.y)
            }

            RowLayout {
                anchors.fill: parent
                spacing: Theme.spacingM

                C.AbstractButton {
                    id: artworkButton
                    objectName: "artworkButton"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Layout.alignment: Qt.AlignVCenter
                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    onClicked: bar.showNowPlaying()
                    C.ToolTip.visible: hovered
                    C.ToolTip.text: qsTr("Show Now Playing")
                    C.ToolTip.delay: 700
                    contentItem: Artwork {
                        objectName: "barArtwork"
                        source: bar.artworkUrl
                        pixelSize: 120
                        radius: Theme.radiusS
                        backdrop: true
                    }
                    background: Rectangle {
                        color: "transparent"
                        radius: 7
                        anchors.margins: -2
                        border.width: artworkButton.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                }

                ColumnLayout {
                    visible: bar.hasCurrentTrack
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 1

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1

                            RowLayout {
                                spacing: Theme.spacingS
                                Layout.fillWidth: true
                                Text {
                                    objectName: "barTitle"
                                    // Whole pixels: the layout snaps widths to them, and a title
                                    // a fraction too narrow for itself is elided.
                                    Layout.preferredWidth: Math.ceil(implicitWidth)
                                    Layout.maximumWidth: Math.ceil(implicitWidth)
                                    Layout.fillWidth: true
                                    text: bar.title
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: Theme.primary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                                PlayerButton {
                                    objectName: "heartButton"
                                    frameSize: 18
                                    symbol: bar.isFavorite ? "heart.fill" : "heart"
                                    symbolSize: 11
                                    symbolColor: bar.isFavorite ? Theme.accentColorFor("red") : Theme.secondary
                                    help: bar.isFavorite ? qsTr("Unfavorite") : qsTr("Favorite")
                                    onClicked: bar.flipFavorite()
                                }
                                Item { Layout.fillWidth: true }
                            }

                            Item {
                                objectName: "creditLine"
                                Layout.fillWidth: true
                                implicitHeight: credits.implicitHeight
                                clip: true
                                Row {
                                    id: credits
                                    spacing: 0
                                    Repeater {
                                        model: bar.artists
                                        delegate: Row {
                                            id: credit
                                            required property var modelData
                                            required property int index
                                            LinkText {
                                                objectName: "artistLink:" + credit.modelData.id
                                                text: credit.modelData.name
                                                onClicked: bar.openArtist(credit.modelData.id)
                                            }
                                            Text {
                                                visible: credit.index < bar.artists.length - 1
                                                text: ", "
                                                font.pixelSize: 12
                                                color: Theme.secondary
                                                textFormat: Text.PlainText
                                            }
                                        }
                                    }
                                    Text {
                                        text: " \u2014 "
                                        font.pixelSize: 12
                                        color: Theme.secondary
                                        textFormat: Text.PlainText
                                    }
                                    LinkText {
                                        objectName: "albumLink"
                                        text: bar.albumName
                                        color: Theme.secondary
                                        onClicked: bar.openAlbum()
                                    }
                                }
                            }
                        }

                        PlayerButton {
                            id: moreButton
                            objectName: "moreButton"
                            Layout.alignment: Qt.AlignTop
                            frameSize: root.buttonSize
                            frameHeight: 28
                            symbol: "ellipsis"
                            symbolSize: root.iconSize
                            symbolAlignment: Qt.AlignRight
                            secondary: true
                            enabled: bar.hasCurrentTrack
                            help: qsTr("More")
                            // Above the bar: below it there is only the window's edge.
                            // (rows 26 high, dividers 9, 10 of padding: its size before it is laid out).
                            onClicked: {
                                const entries = bar.moreMenuEntries
                                const height = entries.reduce((sum, e) => sum + (e.kind === "divider" ? 9 : 26), 10)
                                moreMenu.openAt(entries, moreButton, moreButton.width - 220, -height - 6)
                            }
                        }
                    }

                    PlaybackTimeView {
                        objectName: "barTimeView"
                        Layout.fillWidth: true
                        layout: "inline"
                        userContext: root.userContext
                    }
                }
            }
        }

        // ---- tools ----
        Row {
            objectName: "toolsGroup"
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacingXXS

            PlayerButton {
                objectName: "lyricsButton"
                visible: bar.showsPanelButtons
                symbol: "quote.bubble"
                symbolSize: root.iconSize
                frameSize: root.buttonSize
                secondary: true
                help: qsTr("Lyrics")
                onClicked: bar.showPanel("lyrics")
            }
            PlayerButton {
                objectName: "queueButton"
                visible: bar.showsPanelButtons
                symbol: "list.bullet"
                symbolSize: root.iconSize
                frameSize: root.buttonSize
                secondary: true
                help: qsTr("Queue")
                onClicked: bar.showPanel("queue")
            }
            DevicePickerView {
                objectName: "devicePicker"
                frameSize: root.buttonSize
                userContext: root.userContext
            }
            VolumeControl {
                objectName: "volumeControl"
                anchors.verticalCenter: parent.verticalCenter
                userContext: root.userContext
                showsSlider: bar.showsVolumeSlider
            }
        }
    }

    EntryMenu {
        id: moreMenu
        objectName: "moreMenu"
        onChosen: (action) => bar.runMenuAction(action)
    }
    EntryMenu {
        id: contextMenu
        objectName: "trackContextMenu"
        onChosen: (action) => bar.runMenuAction(action)
    }
    AddToPlaylistSheet {
        id: addSheet
        objectName: "barAddToPlaylistSheet"
        userContext: root.userContext
        onPresentedChanged: if (!presented) bar.showAddToPlaylistPage = false
    }

    // The bar's shortcuts, from the one table the shortcut help reads too.
    Instantiator {
        model: PlayerShortcuts.bar
        delegate: Shortcut {
            required property var modelData
            sequences: [modelData.sequence]
            // Without a queue the model ignores the transport keys; the seek keys work whenever
            // the bar is shown.
            enabled: root.visible
            onActivated: bar.trigger(modelData.action)
        }
    }
}
