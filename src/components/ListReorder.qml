pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// Reordering for a ListView, laid over it (anchors.fill: the view): rows pass their
// DragHandle's drags to dragOver() and dropDragged(); a line shows where the row would land,
// the list scrolls on while the pointer is near its top or bottom edge, and the drop calls
// move(). keyPressed() moves the current row with Alt+Up and Alt+Down and keeps it current.
// The user declares `function move(from: int, to: int): bool`: one move of a row onto the row
// now at `to`, returning whether it moved. Rows above `firstMovableRow` stay where they are (the
// queue's Now Playing row).
Item {
    id: root

    required property ListView view
    property int firstMovableRow: 0
    // How near an edge the pointer scrolls the list on.
    property int edgeZone: 30
    property int lineInset: Theme.padding

    // The row a dragged row would land on, or -1.
    property int dropRow: -1

    function move(from: int, to: int): bool {
        return false
    }

    // The row under content position y: between rows (a section header) the next row below.
    function rowAt(y) {
        if (y < root.view.contentY + 1)
            y = root.view.contentY + 1
        for (let probe = y; probe < root.view.contentY + root.view.height + 40; probe += 4) {
            const row = root.view.indexAt(10, probe)
            if (row >= 0)
                return row
        }
        return root.view.count - 1
    }

    function dragOver(fromRow, sceneY) {
        if (fromRow < root.firstMovableRow || root.view.count === 0)
            return
        const y = root.view.contentItem.mapFromItem(null, 0, sceneY).y
        dropRow = Math.min(root.view.count - 1, Math.max(root.firstMovableRow, rowAt(y)))
        const over = root.view.itemAtIndex(dropRow)
        if (over) {
            dropLine.y = root.mapFromItem(root.view.contentItem, 0, over.y + (dropRow > fromRow ? over.height : 0)).y - 1
            dropLine.visible = dropRow !== fromRow
        }
        const local = root.view.mapFromItem(null, 0, sceneY).y
        const lowest = root.view.originY
        const highest = Math.max(lowest, root.view.contentHeight + root.view.originY - root.view.height)
        if (local < root.edgeZone)
            root.view.contentY = Math.max(lowest, root.view.contentY - 12)
        else if (local > root.view.height - root.edgeZone)
            root.view.contentY = Math.min(highest, root.view.contentY + 12)
    }

    function dropDragged(fromRow) {
        dropLine.visible = false
        const to = dropRow
        dropRow = -1
        if (to >= 0 && to !== fromRow)
            root.move(fromRow, to)
    }

    // Returns whether it took the key.
    function keyPressed(event) {
        if (!(event.modifiers & Qt.AltModifier) || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
            return false
        event.accepted = true
        const row = root.view.currentIndex
        const to = event.key === Qt.Key_Up ? row - 1 : row + 1
        if (row >= root.firstMovableRow && to >= root.firstMovableRow && to < root.view.count && root.move(row, to))
            root.view.currentIndex = to
        return true
    }

    Rectangle {
        id: dropLine
        objectName: "dropLine"
        visible: false
        x: root.lineInset
        width: root.width - 2 * root.lineInset
        height: 2
        radius: 1
        color: Theme.accent
    }
}
