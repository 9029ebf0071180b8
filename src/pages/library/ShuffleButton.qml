import QtQuick
import Lirra

// "Shuffle all" / "Shuffle favorites" above a detail page's albums: a symbol and a text in
// medium weight on the faint primary fill, rounded corners of 8.
TouchableOpacitySolidButton {
    id: root

    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    iconSize: 13
    font.pixelSize: Theme.bodySize
    font.weight: Font.Medium
    focusRadius: 8

    background: Rectangle {
        radius: Theme.radiusM
        color: Theme.withOpacity(Theme.primary, 0.1)
    }
}
