import QtQuick
import Lirra

// The large artwork of the current track: a still image that fades in; when the loaded image
// turns out to have several frames (an animated cover) the animated view takes over. A new
// address starts again with the still view.
Item {
    id: root

    property url url
    property bool isAnimated: false
    readonly property alias status: still.status

    onUrlChanged: isAnimated = false

    Image {
        id: still
        objectName: "stillArtwork"
        anchors.fill: parent
        visible: !root.isAnimated
        source: root.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        clip: true
        sourceSize.width: width * Screen.devicePixelRatio
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    // Looks at the loaded image once it is there (from the cache) to count its frames.
    AnimatedImage {
        id: probe
        objectName: "animatedArtwork"
        anchors.fill: parent
        source: still.status === Image.Ready ? root.url : ""
        visible: root.isAnimated
        playing: root.isAnimated
        fillMode: Image.PreserveAspectCrop
        clip: true
        onStatusChanged: if (status === AnimatedImage.Ready) root.isAnimated = frameCount > 1
    }
}
