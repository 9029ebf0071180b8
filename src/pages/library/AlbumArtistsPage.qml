pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The album artists of the library as a list on the left (round artwork, the name), the artist
// clicked last on the right ("No results" before the first click), the toolbar's "Filter"
// (Favorites, Load Full List) and "Sort"; with the full list loaded and sorted by name an A-Z
// strip over the list jumps to a letter. The subtitle counts the artists. The list is kept
// between appearances; F5 reloads it.
FocusScope {
    id: page
    objectName: "albumArtistsPage"

    property var destination: ({})
    property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property string subtitle: vm.subtitle

    // The window toolbar loads this file beside the title, with this page as its `page`.
    readonly property url toolbarSource: Qt.resolvedUrl("AlbumArtistsToolbar.qml")

    AlbumArtistsPageViewModel {
        id: vm
        userContext: page.userContext
    }

    Item {
        id: listSide
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: Math.max(200, Math.min(300, page.width * 0.3))

        LibraryRowList {
            id: artistList
            anchors.fill: parent
            viewModel: vm
            symbol: "music.microphone"
            round: true
            selectedId: vm.selectedArtistId
            focus: true
            C.ScrollBar.vertical: C.ScrollBar { visible: !vm.showsIndex }
        }

        AlphabetIndexView {
            objectName: "alphabetIndex"
            visible: vm.showsIndex
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            height: Math.min(implicitHeight, parent.height - 16)
            letters: vm.indexLetters
            available: Object.keys(vm.indexBuckets)
            onSelected: letter => {
                const row = vm.rowForLetter(letter)
                if (row >= 0)
                    artistList.positionViewAtIndex(row, ListView.Beginning)
            }
        }

        EmptyState {
            shown: vm.isEmpty
            title: vm.emptyTitle
            symbol: vm.emptySymbol
            description: vm.emptyDescription
        }
    }

    Rectangle {
        id: divider
        anchors.left: listSide.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.separator
    }

    Item {
        id: detailPane
        objectName: "artistDetailPane"
        anchors.left: divider.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true

        PageLoader {
            id: artistLoader
            objectName: "embeddedArtistPage"
            anchors.fill: parent
            // A fresh page for every artist chosen.
            component: vm.selectedArtistId.length > 0 ? "ArtistPage" : ""
            placeholderTitle: vm.selectedArtistName
            properties: ({
                destination: {
                    component: "ArtistPage",
                    title: vm.selectedArtistName,
                    arguments: { isEmbedded: true },
                    route: vm.selectedArtistRoute
                }
            })
            Connections {
                target: vm
                function onSelectedArtistChanged() { artistLoader.reload() }
            }
        }

        Text {
            objectName: "noResults"
            anchors.centerIn: parent
            visible: vm.showsNoResults
            text: qsTr("No results")
            color: Theme.secondary
            font.pixelSize: Theme.title3Size
            textFormat: Text.PlainText
        }

        // A failed load says why where the results would be, and offers the sign-in when the
        // server no longer accepts it.
        Column {
            objectName: "artistsLoadError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 460)
            visible: vm.selectedArtistId.length === 0 && vm.loadError.length > 0
            spacing: Theme.spacingL

            Text {
                objectName: "artistsLoadErrorText"
                width: parent.width
                text: vm.loadError
                color: Theme.secondary
                font.pixelSize: Theme.bodySize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            SignInAgainNotice {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: vm.signInRejected
            }
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: page.onScreen
        onActivated: vm.refresh()
    }

    // On screen: shown and not on its way in or out of the stack.
    readonly property bool onScreen: visible && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) vm.appeared()
    Component.onCompleted: if (onScreen) vm.appeared()
}
