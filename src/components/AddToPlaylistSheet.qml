import QtQuick
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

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

    Loader {
        anchors.fill: parent
        active: root.presented
        sourceComponent: AddToPlaylistPage {
            userContext: root.userContext
            onFinished: root.presented = false
            Component.onCompleted: {
                if (root._provider)
                    viewModel.setProvider(root._provider, root._itemId)
                else
                    viewModel.trackIds = root._trackIds
                viewModel.load()
            }
        }
    }
}
