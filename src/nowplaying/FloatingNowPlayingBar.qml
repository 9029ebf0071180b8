import QtQuick
import Lirra

// The now-playing bar floating over the content column of the main window: centred in the
// column, at most 1000 wide, 20 in from its sides and 12 above the bottom; there while a track
// is current and the full-screen player is closed. Place it over the whole page and give it the
// column's x and width in its own coordinates. Short notices show above the bar for a moment.
Item {
    id: root
    objectName: "floatingNowPlayingBar"

    property QtObject userContext: AppShell.userContext
    property real contentX: 0
    property real contentWidth: width
    readonly property BarPlacement placement: place
    readonly property Item bar: barLoader.item

    BarPlacement {
        id: place
        userContext: root.userContext
        contentX: root.contentX
        contentWidth: root.contentWidth
        hostHeight: root.height
    }

    Loader {
        id: barLoader
        active: place.visible
        x: place.barX
        y: place.barY
        width: place.barWidth
        height: place.barHeight
        sourceComponent: NowPlayingBar {
            userContext: root.userContext
            onNotice: (message) => toast.show(message)
        }
    }

    Rectangle {
        id: toast
        objectName: "barNotice"
        property alias text: toastText.text
        function show(message) {
            text = message
            opacity = 1
            hideTimer.restart()
        }
        visible: opacity > 0
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        x: Math.round(place.barX + (place.barWidth - width) / 2)
        y: place.barY - height - 10
        width: Math.min(toastText.implicitWidth + 32, Math.max(200, place.barWidth))
        height: toastText.implicitHeight + 16
        radius: height / 2
        color: "#2c2c2e"
        border.width: 1
        border.color: Theme.fieldBorder
        Text {
            id: toastText
            anchors.centerIn: parent
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            color: Theme.primary
            font.pixelSize: 12
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Timer {
            id: hideTimer
            interval: 4000
            onTriggered: toast.opacity = 0
        }
    }
}
