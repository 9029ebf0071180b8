import QtQuick
import QtQuick.Window
import Lirra

// Remote artwork with the placeholder while it loads, when it fails and when there is no
// address; decoded away from the main thread at the size it is drawn (`pixelSize` at most),
// scaled to fill and clipped to rounded corners by one shader (no offscreen layer, so long
// lists stay smooth). With "HIDE_IMAGE" = "1" a stock image stands in.
Item {
    id: root

    property url source
    property int pixelSize: 96
    property real radius: 4
    // The primary colour at 0.2 behind the image (the tile's square); drawn until the image is
    // in (artwork is opaque, and a second full layer under every tile costs a software
    // renderer dearly).
    property bool backdrop: false
    readonly property bool hidesImages: Utils.hideImages()
    readonly property bool loaded: image.status === Image.Ready
    readonly property real dpr: Screen.devicePixelRatio
    // The size the image is decoded at, fixed once the item is laid out: a load started at the
    // size before layout and again at the laid-out one asks the server twice for one image.
    property size decodeSize: Qt.size(0, 0)
    // Set after the first decode size, so the first load already has it.
    property bool laidOut: false

    function settle() {
        if (width <= 0 || height <= 0)
            return
        const w = Math.ceil(Math.min(pixelSize, width * dpr))
        const h = Math.ceil(Math.min(pixelSize, height * dpr))
        if (w !== decodeSize.width || h !== decodeSize.height)
            decodeSize = Qt.size(w, h)
        laidOut = true
    }
    // Deferred, so the sizes one layout pass goes through end in one load. By a timer of the
    // item's own rather than Qt.callLater: a call Qt 6.4 still makes after the item was
    // destroyed (a tile of a grid that lost a column as it was resized) crashes.
    onWidthChanged: settling.restart()
    onHeightChanged: settling.restart()
    onPixelSizeChanged: settling.restart()
    onDprChanged: settling.restart()
    Component.onCompleted: settling.restart()
    Timer {
        id: settling
        interval: 0
        onTriggered: root.settle()
    }

    // The backdrop and the placeholder's own fill in one layer: two layers of the primary colour
    // at 0.2 cover as one at 0.36.
    ImagePlaceholder {
        anchors.fill: parent
        visible: !root.loaded
        radius: root.radius
        color: Theme.withOpacity(Theme.primary, root.backdrop ? 0.36 : 0.2)
    }

    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        visible: false // drawn by the shader below
        source: !root.laidOut ? "" : root.hidesImages ? Utils.mockedAlbumImageUrl() : root.source
        // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
        sourceSize: root.decodeSize // qmllint disable type
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        smooth: true
    }

    ShaderEffect {
        anchors.fill: parent
        visible: root.loaded && width > 0 && height > 0
        property variant source: image
        property vector2d itemSize: Qt.vector2d(width * root.dpr, height * root.dpr)
        property vector2d cropScale: {
            const shown = width / Math.max(1, height)
            const decoded = root.loaded ? image.implicitWidth / Math.max(1, image.implicitHeight) : shown
            return decoded > shown ? Qt.vector2d(shown / decoded, 1) : Qt.vector2d(1, decoded / shown)
        }
        property real radius: root.radius * root.dpr
        fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
    }
}
