import QtQuick
import QtQuick.Controls as C
import QtQuick.Window
import Lirra

// An artist: the header (its backdrop or else its picture, at most 600 points wide, the name and
// Play, Shuffle and Instant Mix over it; without a picture the name and the buttons alone), the
// most played tracks as a carousel ("Top Tracks"), the artist's own albums ("Albums", years
// under the tiles) and the albums it appears on ("Appears On", album artists under the tiles).
// A spinner shows until all three lists have arrived; a failed load shows why, and coming back
// to the page tries again. Every rule lives in ArtistPageViewModel.
//
// Two ways to show it:
// - as a router destination (`destination.route` holds the ArtistMetadata);
// - embedded in another page: set `artistId` (and `isEmbedded: true`); changing it shows the
//   new artist with fresh lists. `userContext` defaults to the session's.
FocusScope {
    id: page
    objectName: "artistPage"

    property var destination
    property UserContext userContext: AppShell.userContext
    property string artistId
    property bool isEmbedded: destination && destination.arguments && destination.arguments.isEmbedded === true
    // The narrow layout's lower header; never chosen on this platform.
    property bool isNarrow: false
    readonly property alias viewModel: vm

    ArtistPageViewModel {
        id: vm
        userContext: page.userContext
        route: page.destination ? page.destination.route : undefined
        isEmbedded: page.isEmbedded
        onArtistChanged: page.loadLater()
        onUserContextChanged: page.loadLater()
    }

    Binding {
        target: vm
        property: "artistId"
        value: page.artistId
        when: page.artistId.length > 0
    }

    // On screen: shown, and on its navigation stack the page on top (or coming to the top).
    readonly property bool onScreen: visible && (C.StackView.view === null
                                                 || C.StackView.status === C.StackView.Activating
                                                 || C.StackView.status === C.StackView.Active)
    // A load each time the page comes on screen while the lists are still missing.
    // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
    function loadLater() { Qt.callLater(page.maybeLoad) } // qmllint disable type
    function maybeLoad() {
        if (page.onScreen && !vm.isLoaded && !vm.isLoading)
            vm.load()
    }
    onOnScreenChanged: loadLater()
    Component.onCompleted: loadLater()

    Column {
        objectName: "artistLoading"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: Theme.spacingL
        visible: !vm.isLoaded

        C.BusyIndicator {
            objectName: "artistSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
        Text {
            objectName: "artistError"
            width: parent.width
            visible: vm.errorText.length > 0 && !vm.isLoading
            text: qsTr("The artist could not be loaded: %1").arg(vm.errorText)
            color: Theme.secondary
            font.pixelSize: Theme.subheadlineSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    Flickable {
        id: scroller
        objectName: "artistContent"
        anchors.fill: parent
        visible: vm.isLoaded
        contentWidth: width
        contentHeight: content.implicitHeight + LayoutEnvironment.nowPlayingBarInset
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        C.ScrollBar.vertical: C.ScrollBar {}

        Column {
            id: content
            width: scroller.width
            topPadding: Theme.padding
            bottomPadding: Theme.padding
            spacing: Theme.padding

            Item {
                id: header
                objectName: "artistHeader"
                readonly property bool hasImage: String(vm.headerImageUrl).length > 0
                x: Theme.padding
                width: Math.min(600, content.width - 2 * Theme.padding)
                height: hasImage ? (page.isNarrow ? 250 : 300) : nameBlock.implicitHeight

                // The Loader builds the backdrop unbound: its picture is handed in below.
                Binding {
                    target: backdropLoader.item
                    property: "imageUrl"
                    value: vm.headerImageUrl
                }
                Loader {
                    id: backdropLoader
                    anchors.fill: parent
                    active: header.hasImage
                    sourceComponent: Item {
                        id: backdrop
                        property url imageUrl
                        Image {
                            id: image
                            objectName: "artistHeaderImage"
                            anchors.fill: parent
                            visible: false // drawn rounded by the shader below
                            source: backdrop.imageUrl
                            // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                            sourceSize: Qt.size(800, 800) // qmllint disable type
                            asynchronous: true
                            fillMode: Image.PreserveAspectCrop
                        }
                        ShaderEffect {
                            anchors.fill: parent
                            visible: image.status === Image.Ready
                            property variant source: image
                            property vector2d itemSize: Qt.vector2d(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                            property vector2d cropScale: {
                                const shown = width / Math.max(1, height)
                                const decoded = image.status === Image.Ready
                                              ? image.implicitWidth / Math.max(1, image.implicitHeight) : shown
                                return decoded > shown ? Qt.vector2d(shown / decoded, 1) : Qt.vector2d(1, decoded / shown)
                            }
                            property real radius: 12 * Screen.devicePixelRatio
                            fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radiusXL
                            gradient: Gradient {
                                GradientStop { position: 0.5; color: "transparent" }
                                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.6) }
                            }
                        }
                    }
                }

                Column {
                    id: nameBlock
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: header.hasImage ? Theme.padding : 0
                    width: parent.width - 2 * anchors.margins
                    spacing: Theme.spacing

                    Text {
                        objectName: "artistName"
                        width: parent.width
                        text: vm.name
                        color: header.hasImage ? "white" : Theme.primary
                        font.pixelSize: Theme.titleSize
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Row {
                        spacing: Theme.spacing
                        HeaderButton {
                            objectName: "artistPlayButton"
                            overImage: header.hasImage
                            iconName: "play.fill"
                            text: qsTr("Play")
                            onClicked: vm.playTopTracks()
                        }
                        HeaderButton {
                            objectName: "artistShuffleButton"
                            overImage: header.hasImage
                            iconName: "shuffle"
                            text: qsTr("Shuffle")
                            onClicked: vm.shuffleTopTracks()
                        }
                        HeaderButton {
                            objectName: "artistInstantMixButton"
                            overImage: header.hasImage
                            iconName: "dot.radiowaves.left.and.right"
                            Accessible.name: qsTr("Instant Mix")
                            onClicked: vm.startInstantMix()
                        }
                    }
                }
            }

            Column {
                objectName: "topTracksSection"
                visible: vm.topTracks.count > 0
                width: content.width
                spacing: Theme.spacing
                Text {
                    x: Theme.padding
                    text: qsTr("Top Tracks")
                    color: Theme.primary
                    font.pixelSize: Theme.title3Size
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                TracksCarousel {
                    objectName: "topTracksCarousel"
                    width: parent.width
                    height: Math.min(implicitHeight, Math.ceil(vm.topTracks.count) * cellHeight)
                    tracks: vm.topTracks
                }
            }

            ArtistAlbumRow {
                objectName: "ownAlbumsRow"
                visible: vm.ownAlbums.count > 0
                width: content.width
                title: qsTr("Albums")
                tiles: vm.ownAlbums
                onTileClicked: itemId => vm.openAlbum(itemId)
            }

            ArtistAlbumRow {
                objectName: "appearsOnRow"
                visible: vm.appearsOnAlbums.count > 0
                width: content.width
                title: qsTr("Appears On")
                tiles: vm.appearsOnAlbums
                onTileClicked: itemId => vm.openAlbum(itemId)
            }
        }
    }

    // Medium weight, 8 above and below, 12 at the sides, rounded by 8; the overlay fill over the
    // picture, the solid one without.
    component HeaderButton: TouchableOpacityButton {
        id: button
        // Over the picture: the overlay fill (an inline component reaches none of the page's ids).
        property bool overImage: false
        foregroundColor: Theme.primary
        font.weight: Font.Medium
        font.pixelSize: Theme.bodySize
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        focusRadius: 10
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, button.overImage ? 0.2 : 0.1)
        }
    }
}
