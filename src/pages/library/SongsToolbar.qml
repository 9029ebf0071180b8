pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The songs page's toolbar items: "Filter" (favourites only) and "Sort" (key and order); the
// window's toolbar loads them with the page handed in.
RowLayout {
    id: toolbar
    required property SongsPage page
    readonly property SongsPageViewModel vm: page.viewModel
    spacing: Theme.spacingXS

    ToolbarButton {
        id: filterButton
        objectName: "songsFilterButton"
        symbol: "line.3.horizontal.decrease"
        tint: toolbar.vm.filterFavorites ? Theme.accent : Theme.primary
        toolTip: qsTr("Filter")
        onClicked: filterMenu.popup(filterButton, filterButton.width - filterMenu.width, filterButton.height + 4)
        StyledMenu {
            id: filterMenu
            objectName: "songsFilterMenu"
            ChoiceItem {
                objectName: "filterFavoritesItem"
                text: qsTr("Favorites")
                symbol: "heart.fill"
                checked: toolbar.vm.filterFavorites
                onTriggered: toolbar.vm.filterFavorites = !toolbar.vm.filterFavorites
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
        readonly property var entry: toolbar.vm.sortByOptions[option]
        objectName: "sortBy_" + entry.value
        text: entry.title
        checked: toolbar.vm.selectedSortBy === entry.value
        onTriggered: toolbar.vm.selectedSortBy = entry.value
    }
    component SortOrderItem: ChoiceItem {
        property int option
        readonly property var entry: toolbar.vm.sortOrderOptions[option]
        objectName: "sortOrder_" + entry.value
        text: entry.title
        checked: toolbar.vm.selectedSortOrder === entry.value
        onTriggered: toolbar.vm.selectedSortOrder = entry.value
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
