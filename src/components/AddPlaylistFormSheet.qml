import QtQuick
import Lirra

// The new-playlist form as a sheet. The presenter owns `presented` and the track ids; the
// form reports `created` after a creation (the presenter closes the sheet) and `dismissed`
// when the user closes it otherwise.
Sheet {
    id: root

    property UserContext userContext
    property var trackIds: []

    signal created()

    focus: true
    sheetWidth: 380
    sheetHeight: 210

    // The Loader builds the form unbound, so the form reaches nothing of this file: what it
    // needs is handed in when it loads.
    Loader {
        id: formLoader
        anchors.fill: parent
        active: root.presented
        sourceComponent: AddPlaylistForm {}
        onLoaded: {
            const form = formLoader.item as AddPlaylistForm
            form.userContext = Qt.binding(() => root.userContext)
            form.trackIds = Qt.binding(() => root.trackIds)
            form.created.connect(root.created)
            form.cancelled.connect(root.dismissed)
        }
    }
}
