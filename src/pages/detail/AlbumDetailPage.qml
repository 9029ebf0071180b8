import QtQuick
import QtQuick.Controls as C
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

// An album: the header (artwork, title, the album artist as a link, the first genre as a link
// and the year, Play and Shuffle) in a column at the leading side, the tracks beside it in one
// section per disc when there are several, and the song count and length under them. The
// toolbar's "…" menu holds Go to Artist, Play Next, Play Later, Instant Mix, Favorite or
// Unfavorite and Download. Opened for a track, the page scrolls it to the middle and
// highlights it for a moment each time it comes on screen. Nothing shows until the tracks have
// arrived; a failed load says why, and coming back to the page tries again. Every rule lives in
// AlbumDetailPageViewModel; this file only draws it.
FocusScope {
    id: page
    objectName: "albumDetailPage"

    property var destination
    property UserContext userContext: AppShell.userContext
    // The narrow layout (the header as the list's first row); never chosen on this platform.
    property bool isNarrow: false
    readonly property alias viewModel: vm
    readonly property alias trackList: list

    // The window toolbar shows this beside the title.
    property Component toolbarContent: Component {
        ToolbarButton {
            id: menuButton
            objectName: "albumMenuButton"
            symbol: "ellipsis"
            toolTip: qsTr("More")
            onClicked: albumMenu.openAt(vm.menuEntries(), menuButton, 0, menuButton.height + 4)
            EntryMenu {
                id: albumMenu
                objectName: "albumMenu"
                onChosen: action => vm.trigger(action)
            }
        }
    }

    AlbumDetailPageViewModel {
        id: vm
        userContext: page.userContext
        route: page.destination ? page.destination.route : undefined
        focusedTrackId: page.destination && page.destination.arguments && page.destination.arguments.focusedTrackId
                        ? page.destination.arguments.focusedTrackId : ""
        onAlbumChanged: page.refreshLater()
        onUserContextChanged: page.refreshLater()
    }
    // The focus runs once the tracks are in (never on a failed load: that would retry at once).
    readonly property bool loaded: vm.isLoaded
    onLoadedChanged: if (loaded) refreshLater()

    // On screen: shown, and on its navigation stack the page on top (or coming to the top).
    readonly property bool onScreen: visible && (C.StackView.view === null
                                                 || C.StackView.status === C.StackView.Activating
                                                 || C.StackView.status === C.StackView.Active)
    // Each time the page comes on screen: a load while the tracks are missing, else the focus of
    // the track it was opened for.
    // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
    function refreshLater() { Qt.callLater(page.refresh) } // qmllint disable type
    function refresh() {
        if (!page.onScreen)
            return
        if (!vm.isLoaded) {
            if (!vm.isLoading)
                vm.load()
        } else if (vm.focusRow() >= 0) {
            focusTimer.restart()
        }
    }
    onOnScreenChanged: {
        if (!onScreen) {
            focusTimer.stop()
            clearTimer.stop()
            vm.highlightedTrackId = ""
        }
        refreshLater()
    }
    Component.onCompleted: refreshLater()

    Timer {
        id: focusTimer
        interval: 150
        onTriggered: {
            const row = vm.focusRow()
            if (row < 0)
                return
            list.positionViewAtIndex(row, ListView.Center)
            list.currentIndex = row
            vm.highlightedTrackId = vm.focusedTrackId
            clearTimer.restart()
        }
    }
    Timer {
        id: clearTimer
        interval: 900 + 200
        onTriggered: vm.highlightedTrackId = ""
    }

    Text {
        objectName: "albumError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !vm.isLoaded && !vm.isLoading && vm.errorText.length > 0
        text: qsTr("The album could not be loaded: %1").arg(vm.errorText)
        color: Theme.secondary
        font.pixelSize: Theme.subheadlineSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Item {
        id: content
        anchors.fill: parent
        visible: vm.isLoaded

        Loader {
            id: sideHeader
            objectName: "albumHeaderColumn"
            active: !page.isNarrow
            x: Theme.padding
            y: Theme.padding + (vm.tracks.discCount === 1 ? 20 : 0)
            width: 240
            sourceComponent: albumHeader
        }

        TrackList {
            id: list
            objectName: "albumTrackList"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: page.isNarrow ? parent.left : sideHeader.right
            anchors.right: parent.right
            anchors.leftMargin: Theme.padding
            anchors.rightMargin: Theme.padding
            topMargin: Theme.padding
            bottomMargin: LayoutEnvironment.nowPlayingBarInset + Theme.padding
            // The keyboard reaches the rows by Tab; a page just opened marks none of them.
            focus: false
            tracks: vm.tracks
            variant: TrackRow.One
            highlightedTrackId: vm.highlightedTrackId
            header: page.isNarrow ? narrowHeader : null
            section.property: vm.tracks.discCount === 1 ? "" : "discTitle"
            section.criteria: ViewSection.FullString
            section.delegate: Text {
                required property string section
                objectName: "discHeader"
                width: list.width
                topPadding: 14
                bottomPadding: 6
                text: section
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
        }
    }

    Component {
        id: narrowHeader
        Loader {
            width: list.width
            sourceComponent: albumHeader
        }
    }

    Component {
        id: albumHeader
        Column {
            spacing: Theme.spacing

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 200
                // The shadow: black at 0.33, 4 points around, no offset.
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        anchors.fill: parent
                        anchors.margins: -(index + 1)
                        radius: 4 + index + 1
                        color: Qt.rgba(0, 0, 0, 0.33 / 4)
                    }
                }
                Artwork {
                    objectName: "albumArtwork"
                    anchors.fill: parent
                    source: vm.artworkUrl
                    pixelSize: 400
                    radius: Theme.radiusXS
                }
            }

            Column {
                width: parent.width
                spacing: Theme.spacingXS

                Text {
                    objectName: "albumTitle"
                    width: parent.width
                    text: vm.title
                    color: Theme.primary
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }

                TouchableOpacityButton {
                    objectName: "albumArtistLink"
                    visible: vm.hasArtistLink
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width)
                    text: vm.artistText
                    foregroundColor: Theme.primary
                    font.pixelSize: Theme.subheadlineSize
                    onClicked: vm.openArtist()
                }
                Text {
                    objectName: "albumArtistText"
                    visible: !vm.hasArtistLink
                    width: parent.width
                    text: vm.artistText
                    color: Theme.secondary
                    font.pixelSize: Theme.subheadlineSize
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.spacingXS
                    opacity: 0.6
                    visible: vm.genreText.length > 0 || vm.yearText.length > 0

                    TouchableOpacityButton {
                        objectName: "albumGenreLink"
                        visible: vm.genreText.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.genreText
                        foregroundColor: Theme.primary
                        font.pixelSize: Theme.subheadlineSize
                        onClicked: vm.openGenre()
                    }
                    Text {
                        objectName: "albumDetailsDot"
                        visible: vm.genreText.length > 0 && vm.yearText.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u00b7"
                        color: Theme.secondary
                        font.pixelSize: Theme.subheadlineSize
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "albumYear"
                        visible: vm.yearText.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.yearText
                        color: Theme.secondary
                        font.pixelSize: Theme.subheadlineSize
                        textFormat: Text.PlainText
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spacing
                ActionButton {
                    objectName: "albumPlayButton"
                    iconName: "play.fill"
                    text: qsTr("Play")
                    onClicked: vm.playAll()
                }
                ActionButton {
                    objectName: "albumShuffleButton"
                    iconName: "shuffle"
                    text: qsTr("Shuffle")
                    onClicked: vm.shuffleAll()
                }
            }
        }
    }

    // Medium weight, 8 above and below, 12 at the sides, on the faint fill, rounded by 8.
    component ActionButton: TouchableOpacitySolidButton {
        font.weight: Font.Medium
        font.pixelSize: Theme.bodySize
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        focusRadius: 10
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.1)
        }
    }
}
