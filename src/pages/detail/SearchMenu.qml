pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Templates as T
import Lirra

// The library search sheet: the search field over three shelves of cards, Albums, Artists and
// Songs. An empty field shows the default selection; typing searches all three once the text
// has stood for 0.3 s. A click on a card closes the sheet and opens the album or artist (a song
// opens its album at the song); the cards' menus play without closing it. Escape closes it.
// Everything it shows and does is SearchMenuViewModel's.
FocusScope {
    id: page
    objectName: "searchMenu"

    property UserContext userContext: AppShell.userContext
    property var destination
    readonly property alias viewModel: vm

    SearchMenuViewModel {
        id: vm
        userContext: page.userContext
    }

    Component.onCompleted: {
        vm.start()
        // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
        Qt.callLater(() => field.forceActiveFocus()) // qmllint disable type
    }
    Keys.onEscapePressed: if (page.userContext) page.userContext.showSearch = false

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: field.height + 2 * Theme.padding

            T.TextField {
                id: field
                objectName: "searchField"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.padding + 12
                // Room for the sheet's close button.
                anchors.rightMargin: Theme.padding + 40
                height: Math.ceil(font.pixelSize * 1.4) + 12
                verticalAlignment: TextInput.AlignVCenter
                focus: true
                text: vm.textObserver.searchTerm
                onTextChanged: vm.textObserver.searchTerm = text
                placeholderText: qsTr("Library Search")
                placeholderTextColor: Theme.placeholder
                color: Theme.primary
                selectionColor: Theme.withOpacity(Theme.accent, 0.6)
                selectedTextColor: "white"
                selectByMouse: true
                font.pixelSize: Theme.titleSize
                background: null
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: qsTr("Library Search")
                Keys.onEscapePressed: if (page.userContext) page.userContext.showSearch = false
                Keys.onDownPressed: albumsShelf.count > 0 ? albumsShelf.forceActiveFocus(Qt.TabFocusReason)
                                    : artistsShelf.count > 0 ? artistsShelf.forceActiveFocus(Qt.TabFocusReason)
                                    : songsShelf.forceActiveFocus(Qt.TabFocusReason)

                Text {
                    objectName: "searchPlaceholder"
                    x: field.leftPadding
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.placeholderText
                    font: field.font
                    color: field.placeholderTextColor
                    visible: !field.length && !field.preeditText
                    textFormat: Text.PlainText
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
        }

        Flickable {
            id: scroller
            objectName: "searchScroll"
            width: parent.width
            height: parent.height - y
            contentHeight: Math.max(height, sections.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            C.ScrollBar.vertical: C.ScrollBar {}

            SectionError {
                objectName: "searchError"
                x: Theme.padding
                y: 10
                visible: vm.errorText.length > 0
                text: vm.errorText
            }

            Column {
                objectName: "noResults"
                anchors.centerIn: parent
                width: Math.min(scroller.width - 40, 420)
                visible: vm.showsNoResults
                spacing: Theme.spacing
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 40
                    color: Theme.secondary
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("No Results for “%1”").arg(vm.textObserver.debouncedSearchText)
                    color: Theme.primary
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.Bold
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Check the spelling or try a new search.")
                    color: Theme.secondary
                    font.pixelSize: Theme.bodySize
                    textFormat: Text.PlainText
                }
            }

            Column {
                id: sections
                width: scroller.width
                topPadding: vm.errorText.length > 0 ? 36 : Theme.padding
                bottomPadding: Theme.padding
                spacing: 24

                SearchSection {
                    objectName: "albumsSection"
                    title: qsTr("Albums")
                    shelf: albumsShelf
                    CardShelf {
                        id: albumsShelf
                        objectName: "albumsShelf"
                        model: vm.albums
                        kind: SearchMenuViewModel.Album
                        cardWidth: 150
                        cardHeight: 150 + 42
                        delegate: SearchCard {
                            id: albumCard
                            shelf: albumsShelf
                            objectName: "albumCard_" + index
                            width: 150
                            Artwork {
                                width: 150
                                height: 150
                                source: albumCard.artworkUrl
                                pixelSize: 300
                                radius: Theme.radiusXS
                            }
                            CardText { text: albumCard.title; width: 150 }
                            CardText {
                                visible: albumCard.subtitle.length > 0
                                text: albumCard.subtitle
                                width: 150
                                color: Theme.secondary
                            }
                        }
                    }
                }
                SearchSection {
                    objectName: "artistsSection"
                    title: qsTr("Artists")
                    shelf: artistsShelf
                    CardShelf {
                        id: artistsShelf
                        objectName: "artistsShelf"
                        model: vm.artists
                        kind: SearchMenuViewModel.Artist
                        cardWidth: 80
                        cardHeight: 80 + 24
                        delegate: SearchCard {
                            id: artistCard
                            shelf: artistsShelf
                            objectName: "artistCard_" + index
                            width: 80
                            Rectangle {
                                width: 80
                                height: 80
                                radius: 40
                                color: Theme.withOpacity(Theme.primary, 0.2)
                                // The microphone until (and unless) the artist's picture is in.
                                SymbolImage {
                                    anchors.centerIn: parent
                                    visible: !artistImage.loaded
                                    name: "music.microphone"
                                    size: 28
                                    color: Theme.secondary
                                }
                                Artwork {
                                    id: artistImage
                                    anchors.fill: parent
                                    opacity: loaded ? 1 : 0
                                    source: artistCard.artworkUrl
                                    pixelSize: 160
                                    radius: 40
                                }
                            }
                            CardText {
                                text: artistCard.title
                                width: 80
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
                SearchSection {
                    objectName: "songsSection"
                    title: qsTr("Songs")
                    shelf: songsShelf
                    CardShelf {
                        id: songsShelf
                        objectName: "songsShelf"
                        model: vm.songs
                        kind: SearchMenuViewModel.Song
                        cardWidth: 150
                        cardHeight: 150 + 42
                        delegate: SearchCard {
                            id: songCard
                            shelf: songsShelf
                            objectName: "songCard_" + index
                            width: 150
                            Artwork {
                                width: 150
                                height: 150
                                source: songCard.artworkUrl
                                pixelSize: 300
                                radius: Theme.radiusXS
                            }
                            CardText { text: songCard.title; width: 150 }
                            CardText {
                                text: songCard.subtitle
                                width: 150
                                color: Theme.secondary
                            }
                        }
                    }
                }
            }
        }
    }

    EntryMenu {
        id: menu
        objectName: "searchCardMenu"
        property int kind: 0
        property int row: -1
        onChosen: (action, argument) => vm.trigger(kind, row, action)
    }

    component CardText: Text {
        color: Theme.primary
        font.pixelSize: Theme.subheadlineSize
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }

    component SearchSection: Column {
        id: section
        property string title
        property Item shelf
        default property alias content: holder.data
        width: sections.width
        spacing: Theme.spacing
        // A property of the object given here, which qmllint cannot know.
        visible: shelf && shelf.count > 0 // qmllint disable type

        Text {
            x: Theme.padding
            text: section.title
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        Item {
            id: holder
            width: section.width
            height: childrenRect.height
        }
    }

    component CardShelf: ListView {
        property int kind
        property real cardWidth
        property real cardHeight
        width: sections.width
        height: cardHeight + 4
        orientation: ListView.Horizontal
        spacing: Theme.spacingL
        leftMargin: Theme.padding
        rightMargin: Theme.padding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        activeFocusOnTab: true
        Keys.onUpPressed: field.forceActiveFocus(Qt.TabFocusReason)
    }

    component SearchCard: Item {
        id: card
        required property int index
        required property string itemId
        required property string title
        required property string subtitle
        required property url artworkUrl
        property ListView shelf
        default property alias content: cardColumn.data
        readonly property bool current: ListView.isCurrentItem && shelf !== null && shelf.activeFocus
        implicitHeight: cardColumn.implicitHeight
        height: implicitHeight

        function openMenu(x, y) {
            card.shelf.currentIndex = card.index
            // A property of the object given here, which qmllint cannot know.
            menu.kind = card.shelf.kind // qmllint disable type
            menu.row = card.index
            menu.openAt(vm.menuEntries(card.shelf.kind), card, x, y)
        }

        TouchableOpacityModifier {}
        // A property of the object given here, which qmllint cannot know.
        Keys.onReturnPressed: vm.open(card.shelf.kind, card.index) // qmllint disable type
        Keys.onEnterPressed: vm.open(card.shelf.kind, card.index) // qmllint disable type
        Keys.onMenuPressed: card.openMenu(card.width / 2, card.width / 2)
        focus: ListView.isCurrentItem

        Column {
            id: cardColumn
            width: card.width
            spacing: Theme.spacingXS
        }
        MouseArea {
            objectName: "cardArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    card.openMenu(mouse.x, mouse.y)
                else
                    vm.open(card.shelf.kind, card.index)
            }
        }
        Rectangle {
            x: -3
            y: -3
            width: card.width + 6
            height: card.width + 6
            // A property of the object given here, which qmllint cannot know.
            radius: card.shelf && card.shelf.kind === SearchMenuViewModel.Artist ? card.width / 2 + 3 : 7 // qmllint disable type
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            visible: card.current && KeyboardFocus.shown
        }
    }
}
