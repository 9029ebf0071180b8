import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

// The settings window's content: the tab bar (General, Offline, Stream, Lyrics; the choice
// stored under "settings.tab") over the chosen tab's rows. Every row reads and writes its
// stored setting at once, so a change shows in the main window without a step between.
// Ctrl+Tab and Ctrl+Shift+Tab (and Left/Right on the tab bar) change the tab.
FocusScope {
    id: page
    objectName: "settingsPage"

    readonly property alias viewModel: vm
    // A sheet of the page is open (Escape closes it first).
    // The loaded object's own property: the Loader only knows it as an Item.
    readonly property bool hasOpenSheet: tabLoader.item ? tabLoader.item.hasOpenSheet === true : false // qmllint disable type
    function closeSheet() {
        // The loaded object's own property: the Loader only knows it as an Item.
        if (tabLoader.item && tabLoader.item.closeSheet) // qmllint disable type
            tabLoader.item.closeSheet()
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
    readonly property var tabComponents: ({
        general: generalTab, offline: offlineTab, stream: streamTab, lyrics: lyricsTab
    })
    Component { id: generalTab; GeneralSettings { viewModel: vm } }
    Component { id: offlineTab; OfflineSettings { viewModel: vm } }
    Component { id: streamTab; StreamSettings { viewModel: vm } }
    Component { id: lyricsTab; LyricsSettings { viewModel: vm } }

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
                        readonly property bool selected: vm.tab === modelData
                        objectName: "settingsTab_" + modelData
                        implicitWidth: 72
                        implicitHeight: 52
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.name: page.tabInfo[modelData].title
                        onClicked: vm.tab = modelData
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
            sourceComponent: page.tabComponents[vm.tab]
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
