import QtQuick
import QtQuick.Window
import Lirra

// The mini-player panel: a frameless window above the others holding the desktop mini-player
// view, which is its drag handle all over; the controls in it keep their own clicks and drags.
// MiniPlayerPanelController shows, places and closes it.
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

        // The whole view moves the panel. It takes no press from a control (the slider, the
        // buttons), so they keep their own clicks and drags. The window manager moves the
        // panel where it can; elsewhere (no window manager move) it follows the pointer.
        DragHandler {
            id: mover
            objectName: "miniPanelMover"
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromHandlersOfDifferentType | PointerHandler.ApprovesTakeOverByAnything
            cursorShape: Qt.SizeAllCursor

            property bool following: false
            property point origin
            property point grabbedAt

            function pointerOnScreen() {
                return Qt.point(panel.x + centroid.scenePosition.x, panel.y + centroid.scenePosition.y)
            }
            onActiveChanged: {
                following = false
                if (!active || panel.startSystemMove())
                    return
                origin = Qt.point(panel.x, panel.y)
                grabbedAt = Qt.point(panel.x + centroid.scenePressPosition.x, panel.y + centroid.scenePressPosition.y)
                following = true
                follow()
            }
            onCentroidChanged: if (following && active) follow()
            function follow() {
                const at = pointerOnScreen()
                panel.x = origin.x + at.x - grabbedAt.x
                panel.y = origin.y + at.y - grabbedAt.y
            }
        }
    }
}
