import QtQuick

// A picture heavily blurred, filling the item (the part outside cropped evenly): the
// backdrop behind the full-screen player. The picture is decoded tiny and blurred at a size
// little larger than that, then stretched smoothly over the item.
Item {
    id: root

    property url source
    // The decoded picture's longer side (it keeps its shape); smaller blurs more.
    property int decodeSide: 64
    // Texels of the decoded picture between the blur's taps.
    property real spread: 1
    readonly property bool loaded: image.status === Image.Ready

    Image {
        id: image
        objectName: "blurredCoverImage"
        anchors.fill: parent
        visible: false // drawn by the shader below
        source: root.source
        sourceSize.width: root.decodeSide
        sourceSize.height: root.decodeSide
        asynchronous: true
        smooth: true
    }

    // The part of the picture the item shows, four pixels a texel: the blur is worked out at
    // this size into a layer, which is drawn stretched over the item. The layer is made again
    // only when the picture or the size changes, so a frame costs one sample a pixel.
    Item {
        id: small
        readonly property vector2d cropScale: {
            const shown = root.width / Math.max(1, root.height)
            const decoded = root.loaded ? image.implicitWidth / Math.max(1, image.implicitHeight) : shown
            return decoded > shown ? Qt.vector2d(shown / decoded, 1) : Qt.vector2d(1, decoded / shown)
        }
        width: Math.max(1, Math.ceil(image.implicitWidth * small.cropScale.x * 4))
        height: Math.max(1, Math.ceil(image.implicitHeight * small.cropScale.y * 4))
        visible: root.loaded && root.width > 0 && root.height > 0
        layer.enabled: small.visible
        layer.smooth: true
        transform: Scale {
            xScale: root.width / small.width
            yScale: root.height / small.height
        }

        ShaderEffect {
            anchors.fill: parent
            property variant source: image
            property vector2d cropScale: small.cropScale
            property vector2d texel: Qt.vector2d(1 / Math.max(1, image.implicitWidth), 1 / Math.max(1, image.implicitHeight))
            property real spread: root.spread
            fragmentShader: "qrc:/Lirra/components/shaders/backdropblur.frag.qsb"
        }
    }
}
