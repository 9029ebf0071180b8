import QtQuick
import Lirra

// The shuffle button of every player: the mode it is given, in the accent colour while on;
// a click asks the host to toggle it.
PlayerButton {
    id: root
    property string mode: "off"
    symbol: PlayerModes.shuffleSymbol(mode)
    symbolSize: 14
    symbolColor: PlayerModes.isShuffleActive(mode) ? Theme.accent : Theme.primary
    help: qsTr("Shuffle")
    Accessible.checked: PlayerModes.isShuffleActive(mode)
}
