import QtQuick
import QtQuick.Controls
import QtQuick.Window

ApplicationWindow {
    id: window
    objectName: "MainWindow"
    width: 1100
    height: 700
    minimumWidth: 1000
    minimumHeight: 600
    visible: true
    title: qsTr("Lirra Player")
    color: "#1c1c1e"

    Label {
        anchors.centerIn: parent
        text: qsTr("Lirra Player")
        color: "#f2f2f7"
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
}
