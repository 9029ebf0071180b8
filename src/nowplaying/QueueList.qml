pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The queue panel: "Now Playing" and "Up Next" from the engine's queue, then "Previous Queues".
// A click plays a row (or pauses and resumes the track playing now); rows are dragged by their
// handle to reorder; Ctrl+click chooses rows and Delete removes the chosen ones (or the row
// with the keyboard focus); Alt+Up and Alt+Down move the focused row; the row menu removes one.
// With nothing queued the panel says so and still offers the previous queues.
Item {
    id: root
    objectName: "queueList"

    property UserContext userContext: AppShell.userContext
    // Another engine than the session's (the mini player's host, benches).
    property PlaybackEngine engine: null
    readonly property QueueListModel model: queue
    readonly property ListView view: list

    implicitWidth: 400
    implicitHeight: 600

    QueueListModel {
        id: queue
        userContext: root.userContext
        engine: root.engine !== null ? root.engine : (root.userContext ? root.userContext.engine : null)
    }

    ListView {
        id: list
        objectName: "queueListView"
        anchors.fill: parent
        clip: true
        model: queue
        reuseItems: true
        focus: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        C.ScrollBar.vertical: C.ScrollBar { objectName: "queueScrollBar" }

        // Qt 6.4's view cannot build the inline section heading or footer of a bound file, so
        // they are their files' own components (owned by the list, so the collector leaves
        // them); the footer is handed what it shows.
        section.property: "section"
        section.delegate: Qt.createComponent("QueueSectionHeader.qml", list)
        footer: Qt.createComponent("QueueListFooter.qml", list)
        onFooterItemChanged: {
            const footer = footerItem as QueueListFooter
            if (!footer)
                return
            footer.width = Qt.binding(() => list.width)
            footer.shown = Qt.binding(() => queue.hasCurrentTrack)
            footer.userContext = Qt.binding(() => root.userContext)
        }

        Keys.onPressed: (event) => {
            const row = list.currentItem
            if (!row)
                return
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && event.modifiers === Qt.NoModifier) {
                queue.activate(row.entryId)
                event.accepted = true
            } else if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
                if (queue.selectedCount > 0)
                    queue.removeSelected()
                else
                    queue.remove(row.entryId)
                event.accepted = true
            } else {
                reorder.keyPressed(event)
            }
        }

        delegate: QueueRow {
            id: row
            width: ListView.view.width
            current: ListView.isCurrentItem
            playing: queue.engine ? queue.engine.isPlaying : false
            onActivated: {
                list.currentIndex = row.index
                queue.activate(row.entryId)
            }
            onToggleSelection: queue.toggleSelected(row.entryId)
            onContextMenuRequested: (x, y) => {
                list.currentIndex = row.index
                rowMenu.openFor(row, x, y)
            }

            onDragMoved: (sceneY) => reorder.dragOver(row.index, sceneY)
            onDragFinished: reorder.dropDragged(row.index)
        }
    }

    ListReorder {
        id: reorder
        anchors.fill: list
        view: list
        firstMovableRow: queue.hasCurrentTrack ? 1 : 0
        function move(from: int, to: int): bool {
            return queue.moveRow(from, to)
        }
    }

    EntryMenu {
        id: rowMenu
        objectName: "queueRowMenu"
        property string entryId
        function openFor(row, x, y) {
            entryId = row.entryId
            openAt(queue.menuEntries(entryId), row, x, y)
        }
        onChosen: (action, argument) => queue.trigger(rowMenu.entryId, action, argument)
    }

    AddToPlaylistSheet {
        id: addSheet
        objectName: "queueAddToPlaylistSheet"
        userContext: root.userContext
    }
    Connections {
        target: queue
        function onAddToPlaylistRequested(trackIds) {
            addSheet.openFor(trackIds)
        }
    }

    ColumnLayout {
        objectName: "queueEmptyState"
        anchors.centerIn: parent
        visible: !queue.hasCurrentTrack
        spacing: Theme.spacingL
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Nothing playing")
            font.pixelSize: Theme.title3Size
            color: Theme.secondary
            textFormat: Text.PlainText
        }
        QueueHistoryButton {
            objectName: "emptyHistoryButton"
            Layout.alignment: Qt.AlignHCenter
            userContext: root.userContext
        }
    }
}
