import QtQuick
import Lirra

// The playlist editor as a sheet: the name and "Visible to all", the tracks (dragged by their
// handle one at a time, or moved with Alt+Up and Alt+Down; removed with Delete, the row's minus
// button or its menu), "Delete Playlist" after a question, and "Save". Save is offered once the
// playlist's entries and visibility have arrived; while it runs the sheet stays, and it closes
// only when the server holds what the sheet shows. A failure, a list the server cannot hold or
// one it did not keep shows above the buttons.
// Escape closes the sheet and drops the edits. Each opening starts from the server afresh.
Sheet {
    id: root
    objectName: "editPlaylistSheet"

    property UserContext userContext
    // The playlist's Route, and the name the page shows now.
    property var route
    property string initialName
    // The loaded object's own property: the Loader only knows it as an Item.
    readonly property var viewModel: content.item ? content.item.viewModel : null // qmllint disable type

    signal edited(string name)
    signal playlistDeleted()

    sheetWidth: 480
    sheetHeight: 600

    Loader {
        id: content
        anchors.fill: parent
        active: root.presented
        focus: true
        sourceComponent: EditPlaylistForm {}
        // The Loader builds the form unbound: what it needs is handed in when it loads.
        onLoaded: {
            const form = content.item as EditPlaylistForm
            form.userContext = Qt.binding(() => root.userContext)
            form.route = Qt.binding(() => root.route)
            form.initialName = Qt.binding(() => root.initialName)
            form.edited.connect(root.edited)
            form.playlistDeleted.connect(root.playlistDeleted)
            form.finished.connect(root.dismissed)
            form.viewModel.load()
        }
    }
}
