import QtQuick
import Lirra

// The repeat button of every player: "repeat" when off, "repeat" in the accent colour for the
// whole queue, "repeat.1" in the accent colour for one track; a click asks the host to cycle it.
PlayerButton {
    id: root
    property string mode: "off"
    symbol: PlayerModes.loopSymbol(mode)
    symbolSize: 14
    symbolColor: PlayerModes.isLoopActive(mode) ? Theme.accent : Theme.primary
    help: mode === "single" ? qsTr("Repeat One") : qsTr("Repeat")
    Accessible.checked: PlayerModes.isLoopActive(mode)
}
