pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirra

// The settings window's content: the tab bar (General, Offline, Stream, Lyrics; the choice
// stored under "settings.tab") over the chosen tab's rows. Every row reads and writes its
// stored setting at once, so a change shows in the main window without a step between.
// Ctrl+Tab and Ctrl+Shift+Tab (and Left/Right on the tab bar) change the tab.
FocusScope {
    id: page
    objectName: "settingsPage"

    readonly property alias viewModel: vm
    // A sheet of the page is open (Escape closes it first).
    readonly property bool hasOpenSheet: tabLoader.item ? (tabLoader.item as SettingsTab).hasOpenSheet : false
    function closeSheet() {
        if (tabLoader.item)
            (tabLoader.item as SettingsTab).closeSheet()
    }

    SettingsPageViewModel {
        id: vm
        appContext: AppShell.context
        userContext: AppShell.userContext
    }

    readonly property var tabInfo: ({
        general: { title: qsTr("General"), symbol: "gearshape" },
        offline: { title: qsTr("Offline"), symbol: "arrow.down.circle" },
        stream: { title: qsTr("Stream"), symbol: "dot.radiowaves.left.and.right" },
        lyrics: { title: qsTr("Lyrics"), symbol: "quote.bubble" }
    })
    // A Loader of Qt 6.4 cannot build an inline component of a bound file, so each tab comes
    // from its file, handed the view model as it is made (a tab reads it when it completes).
    readonly property var tabFiles: ({
        general: "GeneralSettings.qml", offline: "OfflineSettings.qml",
        stream: "StreamSettings.qml", lyrics: "LyricsSettings.qml"
    })
    property string shownTab
    function showTab() {
        if (vm.tab === page.shownTab)
            return
        page.shownTab = vm.tab
        tabLoader.setSource(page.tabFiles[vm.tab], { viewModel: vm })
    }
    Connections {
        target: vm
        function onTabChanged() { page.showTab() }
    }
    Component.onCompleted: page.showTab()

    function stepTab(step) {
        const tabs = vm.tabs
        // Qt 6.4's qmllint knows no array methods on a list property.
        const at = tabs.indexOf(vm.tab) // qmllint disable type
        vm.tab = tabs[(at + step + tabs.length) % tabs.length]
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
            color: Theme.sidebarBackground

            Row {
                id: tabBar
                objectName: "settingsTabBar"
                anchors.centerIn: parent
                spacing: Theme.spacingXS

                Repeater {
                    model: vm.tabs
                    delegate: T.AbstractButton {
                        id: tabButton
                        required property string modelData
                        readonly property bool selected: vm.tab === tabButton.modelData
                        objectName: "settingsTab_" + tabButton.modelData
                        implicitWidth: 72
                        implicitHeight: 52
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.name: page.tabInfo[tabButton.modelData].title
                        onClicked: vm.tab = tabButton.modelData
                        Keys.onLeftPressed: page.stepTab(-1)
                        Keys.onRightPressed: page.stepTab(1)

                        background: Rectangle {
                            radius: Theme.radiusM
                            color: tabButton.selected ? Qt.rgba(1, 1, 1, 0.1)
                                 : tabButton.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                            border.width: tabButton.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: Column {
                            spacing: Theme.spacingXS
                            topPadding: 6
                            SymbolImage {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: page.tabInfo[tabButton.modelData].symbol
                                size: 20
                                color: tabButton.selected ? Theme.accent : Theme.secondary
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: page.tabInfo[tabButton.modelData].title
                                color: tabButton.selected ? Theme.primary : Theme.secondary
                                font.pixelSize: Theme.footnoteSize
                                font.weight: tabButton.selected ? Font.DemiBold : Font.Normal
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }

        Loader {
            id: tabLoader
            objectName: "settingsTabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
        }
    }

    Shortcut {
        sequence: "Ctrl+Tab"
        onActivated: page.stepTab(1)
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Tab", "Ctrl+Backtab"]
        onActivated: page.stepTab(-1)
    }
}
