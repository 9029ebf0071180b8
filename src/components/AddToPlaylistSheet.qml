import QtQuick
import Lirra

// The add-to-playlist sheet as rows, tiles and bars present it: openFor(trackIds) for a fixed
// list (one row's track), openForItem(provider, itemId) for an item whose tracks its provider
// fetches at the pick (a TileListModel and the tile's id). A fresh page each time it opens.
Sheet {
    id: root

    property UserContext userContext
    property var _trackIds: []
    property QtObject _provider: null
    property string _itemId

    focus: true
    sheetWidth: 360
    sheetHeight: 460
    onDismissed: presented = false

    function openFor(trackIds) {
        _provider = null
        _trackIds = trackIds
        presented = true
    }
    function openForItem(provider, itemId) {
        _provider = provider
        _itemId = itemId
        presented = true
    }

    // The Loader builds the page unbound, so the page reaches nothing of this file: what it
    // needs is handed in when it loads.
    Loader {
        id: pageLoader
        anchors.fill: parent
        active: root.presented
        sourceComponent: AddToPlaylistPage {}
        onLoaded: {
            const page = pageLoader.item as AddToPlaylistPage
            page.userContext = Qt.binding(() => root.userContext)
            page.finished.connect(() => { root.presented = false })
            if (root._provider)
                page.viewModel.setProvider(root._provider, root._itemId)
            else
                page.viewModel.trackIds = root._trackIds
            page.viewModel.load()
        }
    }
}
