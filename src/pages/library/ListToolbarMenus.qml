pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls as C
import Lirra

// The toolbar menus of a list page: "Filter" (the favourites toggle, and "Load Full List" where
// the page has it) and "Sort" (a "Sort By" picker over the page's choices, then "Sort Order").
// Every row writes the view model's property at once; the view model stores it and reloads.
Row {
    id: root

    // The albums, album artists or playlists page's view model: each has only the sort and
    // filter properties its page offers, so qmllint cannot check them against one type.
    // qmllint disable type
    required property QtObject vm
    property bool showsFilter: true
    property bool showsEagerLoad: false

    spacing: Theme.spacingXS

    ToolbarButton {
        id: filterButton
        objectName: "filterMenuButton"
        visible: root.showsFilter
        symbol: "line.3.horizontal.decrease"
        toolTip: qsTr("Filter")
        onClicked: filterMenu.popup(filterButton, 0, filterButton.height + 4)
        StyledMenu {
            id: filterMenu
            objectName: "filterMenu"
            ChoiceMenuItem {
                objectName: "favoritesFilter"
                text: qsTr("Favorites")
                symbol: "heart.fill"
                chosen: root.vm.filterFavorites === true
                onTriggered: root.vm.filterFavorites = !root.vm.filterFavorites
            }
            ChoiceMenuItem {
                objectName: "eagerLoadToggle"
                visible: root.showsEagerLoad
                height: visible ? implicitHeight : 0
                text: qsTr("Load Full List")
                symbol: "arrow.down.to.line"
                chosen: root.showsEagerLoad && root.vm.eagerLoad === true
                onTriggered: root.vm.eagerLoad = !root.vm.eagerLoad
            }
        }
    }

    ToolbarButton {
        id: sortButton
        objectName: "sortMenuButton"
        symbol: "arrow.up.arrow.down"
        toolTip: qsTr("Sort")
        onClicked: sortMenu.popup(sortButton, 0, sortButton.height + 4)
        StyledMenu {
            id: sortMenu
            objectName: "sortMenu"
            MenuSectionTitle { text: qsTr("Sort By") }
            Instantiator {
                model: root.vm.sortByChoices
                delegate: ChoiceMenuItem {
                    required property var modelData
                    objectName: "sortBy_" + modelData.value
                    text: modelData.title
                    chosen: root.vm.sortBy === modelData.value
                    onTriggered: root.vm.sortBy = modelData.value
                }
                onObjectAdded: (index, object) => sortMenu.insertItem(1 + index, object)
                onObjectRemoved: (index, object) => sortMenu.removeItem(object)
            }
            C.MenuSeparator {
                contentItem: Rectangle { implicitHeight: 1; color: Theme.separator }
            }
            MenuSectionTitle { text: qsTr("Sort Order") }
            Instantiator {
                model: root.vm.sortOrderChoices
                delegate: ChoiceMenuItem {
                    required property var modelData
                    objectName: "sortOrder_" + modelData.value
                    text: modelData.title
                    chosen: root.vm.sortOrder === modelData.value
                    onTriggered: root.vm.sortOrder = modelData.value
                }
                onObjectAdded: (index, object) => sortMenu.addItem(object)
                onObjectRemoved: (index, object) => sortMenu.removeItem(object)
            }
        }
    }
}
