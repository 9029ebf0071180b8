import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The scrolling body of one settings tab: its sections in a column at most 560 points wide.
FocusScope {
    id: root

    property SettingsPageViewModel viewModel
    readonly property var settings: viewModel ? viewModel.settings : null
    default property alias sections: column.data
    property bool hasOpenSheet: false
    function closeSheet() {}

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        C.ScrollBar.vertical: C.ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(560, flick.width - 48)
            x: (flick.width - width) / 2
            y: 24
            spacing: Theme.spacingXL
        }
    }
}
