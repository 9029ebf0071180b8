import QtQuick
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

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

    Loader {
        anchors.fill: parent
        active: root.presented
        sourceComponent: AddPlaylistForm {
            userContext: root.userContext
            trackIds: root.trackIds
            onCreated: root.created()
            onCancelled: root.dismissed()
        }
    }
}
