import QtQuick
import Lirra

// The touchable-opacity button on a faint primary fill (10 %).
TouchableOpacityButton {
    foregroundColor: Theme.primary
    backgroundOpacity: 0.1
}
