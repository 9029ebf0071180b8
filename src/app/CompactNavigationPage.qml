pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The signed-in main page in its tab-bar layout: the offline banner with Retry, one navigation
// stack per tab (Home, the stored middle tabs, Downloads) with its inline title and toolbar,
// the tab bar at the bottom, the donation, search and now-playing sheets and the full-screen
// player overlay. Built, but never chosen on this platform (the narrow-layout flag is always
// off). Every rule lives in CompactNavigationPageViewModel; this file only draws it.
FocusScope {
    id: page
    objectName: "compactNavigationPage"

    required property MainPageWrapperViewModel wrapper
    property UserContext userContext: AppShell.userContext
    property bool isNarrow: false
    readonly property alias viewModel: vm

    CompactNavigationPageViewModel {
        id: vm
        root: page.wrapper
        userContext: page.userContext
        hasDonated: AppShell.hasDonated
        isNarrow: page.isNarrow
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "compactOfflineBanner"
            visible: vm.isOfflineMode
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 20
            color: Theme.withOpacity(Theme.accentColorFor("orange"), 0.15)
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: Theme.spacing
                SymbolImage {
                    name: "wifi.slash"
                    size: 16
                    color: Theme.accentColorFor("orange")
                }
                Text {
                    text: qsTr("Offline Mode")
                    color: Theme.secondary
                    font.pixelSize: Theme.subheadlineSize
                    textFormat: Text.PlainText
                }
                Item { Layout.fillWidth: true }
                TouchableOpacityButton {
                    objectName: "compactRetryButton"
                    enabled: !vm.isRetrying
                    Accessible.name: qsTr("Retry")
                    onClicked: vm.retry()
                    contentItem: Item {
                        implicitWidth: Math.max(retryLabel.implicitWidth, 16)
                        implicitHeight: Math.max(retryLabel.implicitHeight, 16)
                        Text {
                            id: retryLabel
                            anchors.centerIn: parent
                            visible: !vm.isRetrying
                            text: qsTr("Retry")
                            color: Theme.primary
                            font.pixelSize: Theme.subheadlineSize
                            font.weight: Font.Medium
                            textFormat: Text.PlainText
                        }
                        Spinner {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            visible: vm.isRetrying
                            color: Theme.primary
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: vm.isOfflineMode
            Layout.fillWidth: true
            height: 1
            color: Theme.separator
        }

        // ---- the selected tab: its inline title, its toolbar, its stack ----
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                id: tabRepeater
                model: vm.tabs
                delegate: FocusScope {
                    id: tab
                    required property var modelData
                    readonly property bool selected: vm.navItem === modelData.navItem
                    property bool visited: false
                    objectName: "compactTab_" + modelData.navItem
                    anchors.fill: parent
                    visible: selected
                    focus: selected
                    onSelectedChanged: if (selected) visited = true
                    Component.onCompleted: visited = selected
                    // The tab's content, made on its first visit and kept. Made here with
                    // createObject: a Loader cannot build this file's bound components.
                    onVisitedChanged: if (visited) tabContent.createObject(tab)
                    Component {
                        id: tabContent
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 0
                            Item {
                                objectName: "compactToolbar"
                                Layout.fillWidth: true
                                implicitHeight: 44
                                Text {
                                    objectName: "compactTitle"
                                    anchors.centerIn: parent
                                    text: stack.title
                                    color: Theme.primary
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.DemiBold
                                    textFormat: Text.PlainText
                                }
                                Row {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: Theme.spacingXS
                                    ToolbarButton {
                                        objectName: "compactDonateButton"
                                        visible: tab.modelData.toolbar === "home" && vm.showsDonateButton
                                        symbol: "hands.clap"
                                        toolTip: qsTr("Support the App")
                                        onClicked: vm.toggleDonatePage()
                                    }
                                    ToolbarButton {
                                        objectName: "compactSearchButton"
                                        visible: tab.modelData.toolbar !== "downloads"
                                        symbol: "magnifyingglass"
                                        toolTip: qsTr("Search (%1)").arg(PlayerShortcuts.sequence("search"))
                                        Accessible.name: qsTr("Search")
                                        onClicked: vm.openSearch()
                                    }
                                }
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: Theme.separator
                                }
                            }
                            RouterView {
                                id: stack
                                objectName: "compactRouterView_" + tab.modelData.navItem
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                router: vm.routerFor(tab.modelData.navItem)
                                rootComponent: tab.modelData.page
                                rootTitle: tab.modelData.title
                                focus: true
                            }
                        }
                    }
                }
            }
        }

        // ---- the tab bar ----
        Rectangle {
            objectName: "compactTabBar"
            Layout.fillWidth: true
            implicitHeight: 56
            color: Theme.sidebarBackground
            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: Theme.separator
            }
            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 1
                spacing: 0
                Repeater {
                    model: vm.tabs
                    delegate: C.AbstractButton {
                        id: tabButton
                        required property var modelData
                        readonly property bool selected: vm.navItem === modelData.navItem
                        objectName: "compactTabButton_" + modelData.navItem
                        // Equal shares of the bar, whatever the titles' lengths.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.fillHeight: true
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.name: modelData.title
                        onClicked: vm.navItem = modelData.navItem
                        contentItem: Column {
                            spacing: 3
                            topPadding: 7
                            SymbolImage {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: tabButton.modelData.symbol
                                size: 20
                                color: tabButton.selected ? Theme.accent : Theme.secondary
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tabButton.modelData.title
                                color: tabButton.selected ? Theme.accent : Theme.secondary
                                font.pixelSize: Theme.captionSize
                                font.weight: Font.Medium
                                textFormat: Text.PlainText
                            }
                        }
                        background: Rectangle {
                            color: tabButton.hovered ? Theme.withOpacity(Theme.primary, 0.05) : "transparent"
                            border.width: tabButton.visualFocus ? 2 : 0
                            border.color: Theme.accent
                            radius: Theme.radiusS
                        }
                    }
                }
            }
        }
    }

    Shortcut {
        sequence: PlayerShortcuts.sequence("search")
        enabled: vm.showsSearchButton && !vm.showsFullscreenPlayer
        onActivated: vm.openSearch()
    }

    // ---- the full-screen player overlay ----
    Item {
        objectName: "compactFullscreenPlayerSlot"
        anchors.fill: parent
        visible: vm.showsFullscreenPlayer
        Rectangle {
            anchors.fill: parent
            color: Theme.windowBackground
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
        PageLoader {
            anchors.fill: parent
            active: vm.showsFullscreenPlayer
            component: "FullscreenPlayerPage"
            placeholderTitle: qsTr("Now Playing")
        }
    }

    Sheet {
        objectName: "compactDonateSheet"
        presented: vm.showingDonatePage
        onDismissed: vm.showingDonatePage = false
        sheetWidth: 400
        sheetHeight: 600
        showsCloseButton: true
        PageLoader {
            anchors.fill: parent
            active: vm.showingDonatePage
            component: "DonatePage"
            placeholderTitle: qsTr("Support the App")
        }
    }

    Sheet {
        objectName: "compactSearchSheet"
        presented: page.userContext ? page.userContext.showSearch : false
        onDismissed: page.userContext.showSearch = false
        sheetWidth: 800
        sheetHeight: 700
        showsCloseButton: true
        PageLoader {
            anchors.fill: parent
            active: page.userContext ? page.userContext.showSearch : false
            component: "SearchMenu"
            placeholderTitle: qsTr("Search")
        }
    }

    Sheet {
        objectName: "compactMiniPlayerSheet"
        presented: vm.showingMiniPlayer
        onDismissed: vm.showingMiniPlayer = false
        sheetWidth: 480
        sheetHeight: 640
        showsCloseButton: true
        PageLoader {
            anchors.fill: parent
            active: vm.showingMiniPlayer
            component: "MiniPlayerPage"
            placeholderTitle: qsTr("Now Playing")
        }
    }
}
