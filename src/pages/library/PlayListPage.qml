pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// One server playlist, or the favourite songs: the artwork with Play and Shuffle beside the
// songs, paged in as the list scrolls, the footer once the last page is in, and the empty state.
// The toolbar's "…" menu (playlists only) queues the songs, starts an instant mix or opens the
// editor; a save there retitles the page and reloads it, a deletion leaves the page. Every time
// the page comes on screen it reloads its first page. The view model holds every rule.
FocusScope {
    id: page
    objectName: "playListPage"

    // From the router: {component, title, arguments, route}.
    property var destination
    property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property string title: vm.title
    readonly property string subtitle: vm.subtitle
    // The window toolbar loads this file beside the title, with this page as its `page` (the
    // favourites have no menu).
    readonly property url toolbarSource: vm.isFavorites ? "" : Qt.resolvedUrl("PlayListToolbar.qml")
    property bool showEditSheet: false

    // On screen: shown, and the top page of its stack (or in no stack at all).
    // Set once every binding is in place (the view model has its session).
    property bool completed: false
    readonly property bool onScreen: completed && visible
                                     && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) vm.load()
    Component.onCompleted: completed = true

    PlaylistPageViewModel {
        id: vm
        userContext: page.userContext
        route: page.destination ? page.destination.route : undefined
    }

    function leave() {
        const router = page.userContext ? page.userContext.currentRouter : null
        if (router)
            router.goBack()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: Theme.spacing

        ColumnLayout {
            objectName: "playlistHeader"
            Layout.preferredWidth: 240
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 16
            spacing: Theme.spacingL

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 200
                implicitHeight: 200

                // A soft black glow round the cover: 8 rings, each wider and rounder than the
                // last, that add up to about 0.12 at the edge and fade out 8 points away.
                Repeater {
                    model: 8
                    Rectangle {
                        required property int index
                        anchors.fill: parent
                        anchors.margins: -(index + 1)
                        radius: 8 + index + 1
                        color: Qt.rgba(0, 0, 0, 0.0033 * (8 - index))
                    }
                }
                Item {
                    id: cover
                    anchors.fill: parent

                    Artwork {
                        objectName: "playlistArtwork"
                        anchors.fill: parent
                        visible: !vm.isFavorites && String(vm.artworkUrl).length > 0
                        source: vm.artworkUrl
                        pixelSize: 400
                        radius: Theme.radiusXS
                        backdrop: true
                    }
                    Rectangle {
                        objectName: "playlistPlaceholder"
                        anchors.fill: parent
                        visible: !vm.isFavorites && String(vm.artworkUrl).length === 0
                        radius: Theme.radiusXS
                        color: Theme.withOpacity(Theme.primary, 0.2)
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "music.note.list"
                            size: 64
                            color: Theme.primary
                        }
                    }
                    Rectangle {
                        objectName: "favoritesCover"
                        anchors.fill: parent
                        visible: vm.isFavorites
                        radius: Theme.radiusXS
                        color: "white"
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "heart.fill"
                            size: 96
                            color: "#ff3b30"
                        }
                    }
                }
            }

            RowLayout {
                objectName: "playButtons"
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing
                opacity: vm.showEmptyState ? 0 : 1
                enabled: !vm.showEmptyState

                HeaderButton {
                    objectName: "playAllButton"
                    text: qsTr("Play")
                    iconName: "play.fill"
                    onClicked: vm.playAll()
                }
                HeaderButton {
                    objectName: "shuffleAllButton"
                    text: qsTr("Shuffle")
                    iconName: "shuffle"
                    onClicked: vm.shuffleAll()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            TrackList {
                id: list
                objectName: "playlistTrackList"
                anchors.fill: parent
                tracks: vm.tracks
                variant: TrackRow.Three
                showsFooter: vm.showsFooter
                bottomMargin: LayoutEnvironment.nowPlayingBarInset
                focus: true
                onRowShown: (row) => vm.rowShown(row)
            }

            SongListEmptyState {
                objectName: "playlistEmptyState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 360)
                visible: vm.showEmptyState
                title: vm.emptyTitle
                symbol: vm.emptySymbol
                description: vm.emptyDescription
            }
            SongListEmptyState {
                objectName: "playlistErrorState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 360)
                visible: vm.showErrorState
                title: vm.errorTitle
                symbol: "exclamationmark.triangle.fill"
                description: vm.errorText
                actionText: qsTr("Try Again")
                onActionTriggered: vm.load()
            }
        }
    }

    // A refresh: F5 or Ctrl+R while the page is on screen.
    Shortcut {
        // Qt 6.4's qmllint does not find QtQuick's StandardKey (an enum of a value type).
        sequences: [StandardKey.Refresh, "Ctrl+R"] // qmllint disable unqualified
        enabled: page.onScreen
        onActivated: vm.load()
    }

    EditPlaylistPage {
        id: editor
        userContext: page.userContext
        route: page.destination ? page.destination.route : undefined
        initialName: vm.title
        presented: page.showEditSheet
        onDismissed: page.showEditSheet = false
        onEdited: (name) => vm.didEdit(name)
        onPlaylistDeleted: page.leave()
    }

    component HeaderButton: TouchableOpacitySolidButton {
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        font.weight: Font.Medium
        iconSize: 13
        focusRadius: 8
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.1)
        }
    }
}
