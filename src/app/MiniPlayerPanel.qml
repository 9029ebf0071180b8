import QtQuick
import QtQuick.Window
import Lirra

// The mini-player panel: a frameless window above the others holding the desktop mini-player
// view. It moves by its top strip (where a title bar would be); the controls below keep their
// own clicks and drags. MiniPlayerPanelController shows, places and closes it.
Window {
    id: panel
    objectName: "miniPlayerPanel"
    title: qsTr("Mini Player")
    width: 360
    height: 150
    minimumWidth: 360
    maximumWidth: 360
    minimumHeight: 150
    maximumHeight: 150
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    visible: false

    DesktopMiniPlayerView {
        id: view
        anchors.fill: parent
        engine: AppShell.userContext ? AppShell.userContext.engine : null
        onOpenMainWindowRequested: MiniPlayerPanelController.returnToMainWindow()
        onNotice: (message) => AppShell.noticeRequested(message)
    }

    // The strip above the track row moves the panel.
    Item {
        objectName: "miniPanelDragStrip"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 14
        DragHandler {
            target: null
            onActiveChanged: if (active) panel.startSystemMove()
        }
        HoverHandler { cursorShape: Qt.SizeAllCursor }
    }
}
