import QtQuick
import QtQuick.Layouts
import Lirra

// The compact layout's tab chooser: a switch per middle tab; at most three can be on.
FocusScope {
    id: page
    objectName: "tabsSettingsPage"

    property alias settings: vm.settings
    readonly property alias viewModel: vm

    TabsSettingsPageViewModel { id: vm }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: Theme.spacingL

        Text {
            text: qsTr("Tabs")
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Choose up to three tabs for the tab bar.")
            color: Theme.secondary
            font.pixelSize: Theme.footnoteSize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        SettingsSection {
            Repeater {
                model: vm.rows
                delegate: SettingsToggleRow {
                    required property var modelData
                    required property int index
                    objectName: "tabRow_" + modelData.tab
                    first: index === 0
                    label: modelData.label
                    checked: modelData.enabled
                    toggle.enabled: modelData.canEnable
                    onToggled: (on) => vm.setTabEnabled(modelData.tab, on)
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
