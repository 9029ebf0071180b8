import QtQuick
import Lirra

// Stands in for artwork that is loading or missing: a faint fill with a note symbol scaled to
// the smaller side.
Rectangle {
    id: root
    color: Theme.withOpacity(Theme.primary, 0.2)
    readonly property real symbolSize: 0.3 * Math.min(width, height)

    SymbolImage {
        anchors.centerIn: parent
        name: "music.note"
        size: root.symbolSize
        color: Theme.secondary
    }
}
