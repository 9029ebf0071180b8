pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The handle a list row is dragged by (see ListReorder): it reports where the pointer is, in
// scene coordinates, while it drags, and the drag's end. Dragging the row itself would fight the
// list's own flicking.
Item {
    id: root

    property int symbolSize: 14
    readonly property bool dragging: handleDrag.active

    signal moved(real sceneY)
    signal finished()

    objectName: "dragHandle"
    implicitWidth: 22
    implicitHeight: 30

    SymbolImage {
        anchors.centerIn: parent
        name: "line.3.horizontal"
        size: root.symbolSize
        color: handleDrag.active || handleHover.hovered ? Theme.primary : Theme.tertiary
    }
    HoverHandler {
        id: handleHover
        cursorShape: handleDrag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
    }
    DragHandler {
        id: handleDrag
        objectName: "handleDrag"
        target: null
        xAxis.enabled: false
        onCentroidChanged: {
            if (active)
                root.moved(root.mapToItem(null, centroid.position.x, centroid.position.y).y)
        }
        onActiveChanged: {
            if (!active)
                root.finished()
        }
    }
}
