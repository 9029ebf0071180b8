import QtQuick
import Lirra

// The now-playing bar floating over the content column of the main window: centred in the
// column, at most 1000 wide, 20 in from its sides and 12 above the bottom; there while a track
// is current and the full-screen player is closed. Place it over the whole page and give it the
// column's frame in its own coordinates. The session's notices are the page's to show (one
// toast per notice), above the bar.
Item {
    id: root
    objectName: "floatingNowPlayingBar"

    property UserContext userContext: AppShell.userContext
    property rect contentFrame: Qt.rect(0, 0, width, height)
    readonly property BarPlacement placement: place
    // The loaded object's own property: the Loader only knows it as an Item.
    readonly property Item bar: barLoader.item // qmllint disable type

    BarPlacement {
        id: place
        userContext: root.userContext
        contentX: root.contentFrame.x
        contentWidth: root.contentFrame.width
        hostHeight: root.height
    }

    Loader {
        id: barLoader
        active: place.visible
        x: place.barX
        y: place.barY
        width: place.barWidth
        height: place.barHeight
        // By address: the bar's files compile when a track first becomes current.
        source: "qrc:/Lirra/nowplaying/NowPlayingBar.qml"
    }
    Binding {
        target: barLoader.item
        when: barLoader.item !== null
        property: "userContext"
        value: root.userContext
    }
}
