import QtQuick
import Lirra

// A picture heavily blurred, filling the item (the part outside cropped evenly): the
// backdrop behind the full-screen player. The picture is decoded tiny and the shader blurs that
// texture as it scales it up, so the blur costs one pass over the item and no offscreen layer.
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

    ShaderEffect {
        anchors.fill: parent
        visible: root.loaded && width > 0 && height > 0
        property variant source: image
        property vector2d cropScale: {
            const shown = width / Math.max(1, height)
            const decoded = root.loaded ? image.implicitWidth / Math.max(1, image.implicitHeight) : shown
            return decoded > shown ? Qt.vector2d(shown / decoded, 1) : Qt.vector2d(1, decoded / shown)
        }
        property vector2d texel: Qt.vector2d(1 / Math.max(1, image.implicitWidth), 1 / Math.max(1, image.implicitHeight))
        property real spread: root.spread
        fragmentShader: "qrc:/Lirra/components/shaders/backdropblur.frag.qsb"
    }
}
