import QtQuick
import Lirra

// The touchable-opacity button on a stronger primary fill (20 %), for buttons over artwork.
TouchableOpacityButton {
    foregroundColor: Theme.primary
    backgroundOpacity: 0.2
}
