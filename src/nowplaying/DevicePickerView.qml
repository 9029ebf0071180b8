pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Lirra

// The output-device button of the players: opens the list of audio outputs with the one in use
// checked; choosing one moves playback there at once. The symbol is in the accent colour while
// playback goes to a device other than the default one. Notices (the chosen device went away)
// go to the session's notices, and through `notice` to a host without a session.
PlayerButton {
    id: root

    property UserContext userContext: AppShell.userContext
    property PlaybackEngine engine: null
    readonly property OutputDevicePickerModel model: devices

    signal notice(string message)

    symbol: "airplayaudio"
    symbolSize: 15
    secondary: !devices.routedElsewhere
    symbolColor: Theme.accent
    help: qsTr("Output: %1").arg(devices.selectedName)
    onClicked: menu.opened ? menu.close() : menu.open()

    OutputDevicePickerModel {
        id: devices
        userContext: root.engine ? null : root.userContext
        engine: root.engine
        onNotice: (message) => root.notice(message)
    }

    C.Menu {
        id: menu
        objectName: "deviceMenu"
        y: -height - 6
        x: root.width - width

        Instantiator {
            model: devices
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
            delegate: C.MenuItem {
                required property string name
                required property string deviceId
                required property bool isSelected
                objectName: "device:" + name
                text: name.replace(/&/g, "&&")
                checkable: true
                checked: isSelected
                onTriggered: devices.choose(deviceId)
            }
        }
    }
}
