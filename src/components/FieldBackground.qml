import QtQuick
import Lirra

// The panel behind fields and small cards: faint white fill, a slightly brighter 1-pixel
// edge drawn inside the bounds. It adds no padding; the content brings its own.
Rectangle {
    radius: Theme.radiusL
    color: Theme.fieldFill
    border.width: 1
    border.color: Theme.fieldBorder
    antialiasing: true
}
