import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

// Every song of the library as one list of track rows that grows page by page while it
// scrolls, with the song count as the subtitle, a Filter menu (favourites only) and a Sort menu
// (key and order) in the toolbar, a refresh (F5, Ctrl+R) and an empty state. Only the first
// appearance loads; a choice in a menu or a refresh reloads from the first page. The view model
// holds every rule.
FocusScope {
    id: page
    objectName: "songsPage"

    property var destination
    property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property string subtitle: LayoutEnvironment.usesTabBarLayout ? "" : vm.subtitle
    readonly property Component toolbarContent: toolbarItems

    // Set once every binding is in place (the view model has its session).
    property bool completed: false
    readonly property bool onScreen: completed && visible
                                     && (C.StackView.view === null || C.StackView.status === C.StackView.Active)
    onOnScreenChanged: if (onScreen) vm.loadIfIdle()
    Component.onCompleted: completed = true

    SongsPageViewModel {
        id: vm
        userContext: page.userContext
        onReordered: list.showFromTop()
    }

    TrackList {
        id: list
        objectName: "songsTrackList"
        anchors.fill: parent
        anchors.margins: 8
        tracks: vm.tracks
        variant: TrackRow.Three
        showsFooter: false
        bottomMargin: LayoutEnvironment.nowPlayingBarInset
        focus: true
        onRowShown: (row) => vm.rowShown(row)
    }

    SongListEmptyState {
        objectName: "songsEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: vm.showEmptyState
        title: vm.emptyTitle
        symbol: vm.emptySymbol
        description: vm.emptyDescription
    }
    SongListEmptyState {
        objectName: "songsErrorState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: vm.showErrorState
        title: qsTr("The songs could not be loaded")
        symbol: "exclamationmark.triangle.fill"
        description: vm.errorText
        actionText: qsTr("Try Again")
        onActionTriggered: vm.load()
    }

    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.onScreen
        onActivated: vm.load()
    }

    Component {
        id: toolbarItems
        RowLayout {
            spacing: Theme.spacingXS
            ToolbarButton {
                id: filterButton
                objectName: "songsFilterButton"
                symbol: "line.3.horizontal.decrease"
                tint: vm.filterFavorites ? Theme.accent : Theme.primary
                toolTip: qsTr("Filter")
                onClicked: filterMenu.popup(filterButton, filterButton.width - filterMenu.width, filterButton.height + 4)
                StyledMenu {
                    id: filterMenu
                    objectName: "songsFilterMenu"
                    ChoiceItem {
                        objectName: "filterFavoritesItem"
                        text: qsTr("Favorites")
                        symbol: "heart.fill"
                        checked: vm.filterFavorites
                        onTriggered: vm.filterFavorites = !vm.filterFavorites
                    }
                }
            }
            ToolbarButton {
                id: sortButton
                objectName: "songsSortButton"
                symbol: "arrow.up.arrow.down"
                toolTip: qsTr("Sort")
                onClicked: sortMenu.popup(sortButton, sortButton.width - sortMenu.width, sortButton.height + 4)
                StyledMenu {
                    id: sortMenu
                    objectName: "songsSortMenu"
                    MenuHeader { text: qsTr("Sort By") }
                    SortByItem { option: 0 }
                    SortByItem { option: 1 }
                    SortByItem { option: 2 }
                    SortByItem { option: 3 }
                    SortByItem { option: 4 }
                    C.MenuSeparator {
                        contentItem: Rectangle { implicitHeight: 1; color: Theme.separator }
                    }
                    MenuHeader { text: qsTr("Sort Order") }
                    SortOrderItem { option: 0 }
                    SortOrderItem { option: 1 }
                }
            }
        }
    }

    // A menu choice: the check in front when chosen (the symbol, if any, after it).
    component ChoiceItem: C.MenuItem {
        id: choice
        property string symbol
        readonly property color ink: choice.highlighted ? "white" : Theme.primary
        implicitWidth: 200
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 12
        indicator: null
        contentItem: RowLayout {
            spacing: Theme.spacingS
            SymbolImage {
                Layout.preferredWidth: 14
                name: "checkmark"
                size: 11
                color: choice.ink
                opacity: choice.checked ? 1 : 0
            }
            SymbolImage {
                visible: choice.symbol.length > 0
                Layout.preferredWidth: 16
                name: choice.symbol
                size: 13
                color: choice.ink
            }
            Text {
                Layout.fillWidth: true
                text: choice.text
                color: choice.ink
                font.pixelSize: Theme.bodySize
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        background: Rectangle {
            x: 5
            width: choice.width - 10
            height: choice.height
            radius: 5
            color: Theme.accent
            visible: choice.highlighted
        }
    }

    // The pickers' entries, by their place in the view model's option lists.
    component SortByItem: ChoiceItem {
        property int option
        readonly property var entry: vm.sortByOptions[option]
        objectName: "sortBy_" + entry.value
        text: entry.title
        checked: vm.selectedSortBy === entry.value
        onTriggered: vm.selectedSortBy = entry.value
    }
    component SortOrderItem: ChoiceItem {
        property int option
        readonly property var entry: vm.sortOrderOptions[option]
        objectName: "sortOrder_" + entry.value
        text: entry.title
        checked: vm.selectedSortOrder === entry.value
        onTriggered: vm.selectedSortOrder = entry.value
    }

    component MenuHeader: C.MenuItem {
        id: header
        enabled: false
        implicitHeight: 24
        leftPadding: 12
        contentItem: Text {
            text: header.text
            color: Theme.secondary
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        background: null
    }
}
