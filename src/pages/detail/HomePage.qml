pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The first page of the signed-in window: Shuffle all and Shuffle favorites, then New Albums,
// Recently Played, Frequently Played, Favorite Albums and Recent Playlists, each while it has
// items (or its error). Every time the page comes on screen it loads the sections again; they
// change all at once when the load ends. "Nothing Here Yet" shows over the page when every
// section answered empty. Everything it shows and does is HomePageViewModel's.
FocusScope {
    id: page
    objectName: "homePage"

    property UserContext userContext: AppShell.userContext
    property var destination
    readonly property alias viewModel: vm
    readonly property bool onScreen: visible && (C.StackView.view === null || C.StackView.status === C.StackView.Active)

    HomePageViewModel {
        id: vm
        userContext: page.userContext
    }

    onOnScreenChanged: if (onScreen) vm.load()
    Component.onCompleted: if (onScreen) vm.load()

    Flickable {
        id: scroller
        objectName: "homeScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + Theme.padding
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        C.ScrollBar.vertical: C.ScrollBar {}

        Column {
            id: column
            width: scroller.width
            spacing: Theme.padding
            topPadding: 4

            Row {
                id: buttonRow
                objectName: "homeButtons"
                x: Theme.padding
                spacing: Theme.spacing
                opacity: vm.isEmpty ? 0 : 1
                enabled: !vm.isEmpty

                HomeButton {
                    objectName: "shuffleAllButton"
                    iconName: "infinity"
                    text: qsTr("Shuffle all")
                    onClicked: vm.shuffleAll()
                }
                HomeButton {
                    objectName: "shuffleFavoritesButton"
                    iconName: "heart"
                    text: qsTr("Shuffle favorites")
                    onClicked: vm.shuffleFavorites()
                }
            }

            SignInAgainNotice {
                x: Theme.padding
                visible: vm.signInRejected
            }

            HomeSection {
                objectName: "section_newAlbums"
                title: qsTr("New Albums")
                error: vm.sectionErrors[HomePageViewModel.NewAlbums] || ""
                count: vm.newAlbums.count
                TileShelf {
                    objectName: "newAlbumsShelf"
                    width: column.width
                    tiles: vm.newAlbums
                    onTileClicked: row => vm.open(HomePageViewModel.NewAlbums, row)
                }
            }
            HomeSection {
                objectName: "section_recentlyPlayed"
                title: qsTr("Recently Played")
                error: vm.sectionErrors[HomePageViewModel.RecentlyPlayed] || ""
                count: vm.recentPlayedTracks.count
                TracksCarousel {
                    objectName: "recentlyPlayedCarousel"
                    width: column.width
                    height: implicitHeight
                    tracks: vm.recentPlayedTracks
                }
            }
            HomeSection {
                objectName: "section_frequentlyPlayed"
                title: qsTr("Frequently Played")
                error: vm.sectionErrors[HomePageViewModel.FrequentlyPlayed] || ""
                count: vm.frequentlyPlayedTracks.count
                TracksCarousel {
                    objectName: "frequentlyPlayedCarousel"
                    width: column.width
                    height: implicitHeight
                    tracks: vm.frequentlyPlayedTracks
                }
            }
            HomeSection {
                objectName: "section_favoriteAlbums"
                title: qsTr("Favorite Albums")
                error: vm.sectionErrors[HomePageViewModel.FavoriteAlbums] || ""
                count: vm.favoriteAlbums.count
                TileShelf {
                    objectName: "favoriteAlbumsShelf"
                    width: column.width
                    tiles: vm.favoriteAlbums
                    onTileClicked: row => vm.open(HomePageViewModel.FavoriteAlbums, row)
                }
            }
            HomeSection {
                objectName: "section_recentPlaylists"
                title: qsTr("Recent Playlists")
                error: vm.sectionErrors[HomePageViewModel.RecentPlaylists] || ""
                count: vm.recentPlaylists.count
                TileShelf {
                    objectName: "recentPlaylistsShelf"
                    width: column.width
                    tiles: vm.recentPlaylists
                    onTileClicked: row => vm.open(HomePageViewModel.RecentPlaylists, row)
                }
            }
            Item {
                width: 1
                height: LayoutEnvironment.nowPlayingBarInset
            }
        }
    }

    // The empty state takes no clicks: what lies under it stays usable.
    Column {
        objectName: "homeEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        visible: vm.isEmpty
        enabled: false
        spacing: Theme.spacingM

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "music.note.house"
            size: 44
            color: Theme.secondary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Nothing Here Yet")
            color: Theme.primary
            font.pixelSize: Theme.title2Size
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Add music to this library on your Jellyfin server and it will show up here")
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
            textFormat: Text.PlainText
        }
    }

    component HomeButton: TouchableOpacitySolidButton {
        iconSize: 13
        font.weight: Font.Medium
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.1)
        }
    }

    // A section's title, then its content (while it has items) or its error.
    component HomeSection: Column {
        id: section
        property string title
        property string error
        property int count
        default property alias content: holder.data
        width: column.width
        spacing: Theme.spacing
        visible: count > 0 || error.length > 0

        Text {
            x: Theme.padding
            text: section.title
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        SectionError {
            objectName: "sectionError"
            x: Theme.padding
            visible: section.error.length > 0
            text: section.error
        }
        Item {
            id: holder
            width: section.width
            visible: section.count > 0
            implicitHeight: childrenRect.height
            height: visible ? implicitHeight : 0
        }
    }
}
