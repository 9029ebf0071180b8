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

    Canvas {
        id: canvas
        // Room around the bars for the glow.
        readonly property real margin: Math.ceil(root.glowRadius * 2)
        x: -margin
        y: -margin
        width: root.width + 2 * margin
        height: root.height + 2 * margin
        renderTarget: Canvas.Image
        antialiasing: true

        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const h = root.height;
            const w = root.barWidth;
            if (h <= 0 || w <= 0)
                return;
            const left = margin + (root.width - 19 * w) / 2;
            const gradient = ctx.createLinearGradient(left, 0, left + 19 * w, 0);
            gradient.addColorStop(0, Qt.rgba(1.0, 0.35, 0.75, 1));
            gradient.addColorStop(0.5, Qt.rgba(0.65, 0.4, 1.0, 1));
            gradient.addColorStop(1, Qt.rgba(0.2, 0.7, 1.0, 1));
            ctx.fillStyle = gradient;
            ctx.shadowColor = Qt.rgba(0.65, 0.4, 1.0, 0.6);
            ctx.shadowBlur = root.glowRadius;
            ctx.shadowOffsetX = 0;
            ctx.shadowOffsetY = 0;
            const bottom = margin + h;
            const r = w / 2;
            for (let i = 0; i < root.fractions.length; ++i) {
                const bh = h * root.fractions[i];
                const x = left + i * (w + root.barSpacing);
                const y = bottom - bh;
                ctx.beginPath();
                ctx.moveTo(x, y + r);
                ctx.arc(x + r, y + r, r, Math.PI, 0, false);
                ctx.lineTo(x + w, bottom - r);
                ctx.arc(x + r, bottom - r, r, 0, Math.PI, false);
                ctx.closePath();
                ctx.fill();
            }
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }
}
