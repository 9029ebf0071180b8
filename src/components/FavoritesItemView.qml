import QtQuick
import Lirra

// The favourites tile on its own (a grid shows it through TileListModel.leadsWithFavorites):
// the white square with the red heart and "Favorites"; play and shuffle over the dimmed square
// under the pointer; a menu of Play, Shuffle, Play Next, Play Later and Download. A click
// elsewhere is the page's (`clicked`: it opens the favourite songs).
FocusScope {
    id: root

    property alias userContext: vm.userContext
    readonly property alias viewModel: vm

    signal clicked()

    implicitWidth: 180
    implicitHeight: tile.implicitHeight

    FavoritesItemViewModel {
        id: vm
    }

    ItemView {
        id: tile
        width: root.width
        focus: true
        index: 0
        itemId: ""
        title: qsTr("Favorites")
        subtitle: ""
        imageUrl: ""
        canShuffle: true
        isFavorite: false
        kind: "favorites"
        onAction: name => vm.trigger(name)
        onClicked: root.clicked()
        onMenuRequested: (x, y) => menu.openAt(vm.menuEntries(), tile, x, y)
    }

    EntryMenu {
        id: menu
        objectName: "favoritesMenu"
        onChosen: (action, argument) => vm.trigger(action)
    }
}
