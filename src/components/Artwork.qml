import QtQuick
import Qt5Compat.GraphicalEffects
import Lirra

// Remote artwork with the placeholder while it loads, when it fails and when there is no
// address; decoded away from the main thread at `pixelSize` (the size the caller asks the
// server for), scaled to fill and clipped to rounded corners. With "HIDE_IMAGE" = "1" a stock
// image stands in.
Item {
    id: root

    property url source
    property int pixelSize: 96
    property real radius: 4
    // The primary colour at 0.2 behind the image (the tile's square).
    property bool backdrop: false
    readonly property bool hidesImages: Utils.hideImages()
    readonly property bool loaded: image.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        visible: root.backdrop
        color: Theme.withOpacity(Theme.primary, 0.2)
    }

    ImagePlaceholder {
        anchors.fill: parent
        visible: !root.loaded
    }

    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        source: root.hidesImages ? Utils.mockedAlbumImageUrl() : root.source
        sourceSize: Qt.size(root.pixelSize, root.pixelSize)
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        smooth: true
        visible: root.loaded
    }

    layer.enabled: root.radius > 0
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: root.width
            height: root.height
            radius: root.radius
        }
    }
}
