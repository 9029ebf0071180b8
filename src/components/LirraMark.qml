import QtQuick

// The product's mark: eleven rounded bars like a level meter, filled with one pink-violet-blue
// gradient across the whole mark and lit by a soft violet glow. Set `height`; the width
// follows (2.09 x height).
Item {
    id: root

    readonly property var fractions: [0.35, 0.6, 0.95, 0.75, 0.7, 0.6, 0.75, 0.5, 0.95, 0.7, 0.4]
    readonly property real barWidth: 0.11 * height
    readonly property real barSpacing: 0.8 * barWidth
    readonly property real glowRadius: 0.25 * height

    implicitHeight: 56
    implicitWidth: 19 * barWidth
    Accessible.ignored: true

    // Drawn by one shader in the first frame (a script canvas with a blurred shadow took
    // hundreds of milliseconds before the sign-in page showed).
    ShaderEffect {
        // Room around the bars for the glow.
        readonly property real margin: Math.ceil(root.glowRadius * 2)
        readonly property size itemSize: Qt.size(width, height)
        readonly property real barWidth: root.barWidth
        readonly property real barSpacing: root.barSpacing
        // A canvas shadow's blur is twice its Gaussian's sigma.
        readonly property real sigma: Math.max(0.5, root.glowRadius / 2)
        readonly property color glowColor: Qt.rgba(0.65, 0.4, 1.0, 0.6)
        readonly property color leftColor: Qt.rgba(1.0, 0.35, 0.75, 1)
        readonly property color middleColor: Qt.rgba(0.65, 0.4, 1.0, 1)
        readonly property color rightColor: Qt.rgba(0.2, 0.7, 1.0, 1)
        readonly property vector4d fractionsA: Qt.vector4d(root.fractions[0], root.fractions[1], root.fractions[2], root.fractions[3])
        readonly property vector4d fractionsB: Qt.vector4d(root.fractions[4], root.fractions[5], root.fractions[6], root.fractions[7])
        readonly property vector4d fractionsC: Qt.vector4d(root.fractions[8], root.fractions[9], root.fractions[10], 0)
        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        visible: root.height > 0
        fragmentShader: "qrc:/Lirra/components/shaders/levelmark.frag.qsb"
    }
}
