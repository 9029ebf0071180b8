import QtQuick
import QtQuick.Window
import Lirra

// The large artwork of the current track: a still image that fades in; when the loaded image
// turns out to have several frames (an animated cover) the animated view takes over and plays.
// A new address starts again with the still view. The animated view exists only for a cover of
// several frames and only until the address changes: AnimatedImage decodes at full size and
// keeps its decoded frames, and Qt 6.4 does not free them when its source changes. The
// placeholder shows while nothing is loaded; with "HIDE_IMAGE" = "1" the stock image stands in.
// Drawn with rounded corners by the same shader as every other artwork.
Item {
    id: root

    property url url
    property int pixelSize: 800
    property real radius: 12
    property bool backdrop: true
    property bool isAnimated: false
    readonly property bool hidesImages: Utils.hideImages()
    readonly property url shownUrl: hidesImages ? Utils.mockedAlbumImageUrl() : url
    readonly property bool loaded: still.status === Image.Ready
    readonly property real dpr: Screen.devicePixelRatio
    readonly property alias status: still.status
    readonly property Image animated: animatedView.item as AnimatedImage
    readonly property Image shown: isAnimated && animated && animated.status === Image.Ready ? animated : still
    // The software renderer draws no shader effect: there the images draw themselves, square.
    readonly property bool usesShader: GraphicsInfo.api !== GraphicsInfo.Software

    onUrlChanged: isAnimated = false
    // A network image reports its frame count once loaded (1 for a still cover).
    readonly property bool severalFrames: loaded && still.frameCount > 1

    Rectangle {
        anchors.fill: parent
        visible: root.backdrop && !root.loaded
        radius: root.radius
        color: Theme.withOpacity(Theme.primary, 0.2)
    }

    ImagePlaceholder {
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        visible: !root.loaded
        radius: root.radius
    }

    Image {
        id: still
        objectName: "stillArtwork"
        anchors.fill: parent
        visible: !root.usesShader && root.shown === still // else drawn by the shader below
        opacity: root.loaded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        source: root.shownUrl
        // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
        sourceSize: Qt.size(root.pixelSize, root.pixelSize) // qmllint disable type
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    // Loads the same address once the still image says it has several frames (the image cache
    // has it by then) and plays it. From the network the animated view's own frame count reads 0
    // (the reply cannot be scanned ahead), so a second frame coming up tells as well.
    Loader {
        id: animatedView
        anchors.fill: parent
        active: root.severalFrames
        sourceComponent: AnimatedImage {
            id: moving
            objectName: "animatedArtwork"
            playing: moving.status === AnimatedImage.Ready
            fillMode: Image.PreserveAspectCrop
            smooth: true
        }
        // The Loader builds the view unbound: what it reads of this file is handed in here, the
        // handlers before the address so that a load from the cache is seen too.
        onLoaded: {
            const moving = animatedView.item as AnimatedImage
            moving.statusChanged.connect(() => {
                if (moving.status === AnimatedImage.Ready && moving.frameCount > 1)
                    root.isAnimated = true
            })
            moving.currentFrameChanged.connect(() => {
                if (moving.currentFrame > 0)
                    root.isAnimated = true
            })
            // Else drawn by the shader below.
            moving.visible = Qt.binding(() => !root.usesShader && root.shown === moving)
            moving.source = Qt.binding(() => root.shownUrl)
        }
    }

    ShaderEffect {
        objectName: "nowPlayingArtworkSurface"
        anchors.fill: parent
        visible: root.usesShader && root.loaded && width > 0 && height > 0
        opacity: root.loaded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        property variant source: root.shown
        property vector2d itemSize: Qt.vector2d(width * root.dpr, height * root.dpr)
        property vector2d cropScale: {
            const shown = width / Math.max(1, height)
            const image = root.shown
            const decoded = image.implicitWidth > 0 ? image.implicitWidth / Math.max(1, image.implicitHeight) : shown
            return decoded > shown ? Qt.vector2d(shown / decoded, 1) : Qt.vector2d(1, decoded / shown)
        }
        property real radius: root.radius * root.dpr
        fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
    }
}
