import QtQuick
import Lirra

// A settings row with a switch. `checked` follows the setting; `toggled(on)` writes it.
SettingsRow {
    id: root

    property bool checked
    property alias toggle: toggleSwitch
    signal toggled(bool on)

    control: ToggleSwitch {
        id: toggleSwitch
        objectName: root.objectName.length > 0 ? root.objectName + "Switch" : ""
        checked: root.checked
        Accessible.name: root.label
        onToggled: root.toggled(checked)
    }
    // The switch shows the stored value again even when the write was refused.
    onCheckedChanged: toggleSwitch.checked = root.checked
}
