pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Window
import Lirra

// The signed-in main page in its sidebar layout: the offline banner with Retry, the sidebar
// (Home, Downloads, the Library section) with the signed-in user's footer, the toolbar of the
// selected section, and one navigation stack per section, each built the first time it is
// shown and kept, with its history, while another section is shown. Every rule lives in
// NavigationPageViewModel; this file only draws it.
//
// Two places are kept for views that come later:
// - "nowPlayingBarSlot" lies over the whole page (its coordinate space is the one the bar
//   measures in) and loads the floating now-playing bar; the bar declares
//   `property rect contentFrame` and gets the selected section's content frame in it (the
//   slot's `contentFrame` holds the same rectangle).
// - "fullscreenPlayerSlot" lies over everything and shows the full-screen player while the
//   user context's showFullscreenPlayer is set; the toolbar hides meanwhile.
FocusScope {
    id: page
    objectName: "navigationPage"

    required property MainPageWrapperViewModel wrapper
    readonly property UserContext userContext: AppShell.userContext
    readonly property alias viewModel: vm
    readonly property bool showsFullscreenPlayer: userContext ? userContext.showFullscreenPlayer : false

    // The RouterView of the selected section (none until it is built).
    readonly property Item currentSection: {
        void sectionRepeater.count
        const index = vm.sections.indexOf(vm.navItem)
        const loader = index >= 0 ? sectionRepeater.itemAt(index) : null
        return loader ? loader.item : null
    }
    // The selected section's content, in this page's coordinates.
    readonly property rect contentFrame: {
        void mainRow.y; void contentColumn.x; void sections.y
        const origin = sections.mapToItem(page, 0, 0)
        return Qt.rect(origin.x, origin.y, sections.width, sections.height)
    }

    NavigationPageViewModel {
        id: vm
        root: page.wrapper
        userContext: page.userContext
        hasDonated: AppShell.hasDonated
    }

    // What every page keeps free at its bottom for the floating bar (nothing until the bar
    // reports its height through the user context).
    Binding {
        target: LayoutEnvironment
        property: "nowPlayingBarInset"
        value: {
            const height = page.userContext ? page.userContext.reservedNowPlayingBarHeight : 0
            return LayoutEnvironment.usesTabBarLayout || !height ? 0 : height
        }
    }

    property bool showingServers: false

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: banner
            objectName: "offlineBanner"
            visible: vm.isOfflineMode
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 16
            color: Theme.withOpacity(Theme.accentColorFor("orange"), 0.15)

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: Theme.spacing

                SymbolImage {
                    name: "wifi.slash"
                    size: 13
                    color: Theme.accentColorFor("orange")
                }
                Text {
                    text: qsTr("Offline Mode - Limited features available")
                    color: Theme.secondary
                    font.pixelSize: Theme.subheadlineSize
                    textFormat: Text.PlainText
                }
                Item { Layout.fillWidth: true }
                TouchableOpacityButton {
                    id: retryButton
                    objectName: "retryButton"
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
                            objectName: "retrySpinner"
                            anchors.centerIn: parent
                            visible: vm.isRetrying
                            width: 14
                            height: 14
                            color: Theme.primary
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: Theme.radiusXS
                        color: "transparent"
                        border.width: retryButton.visualFocus ? 2 : 0
                        border.color: Theme.accent
                    }
                }
            }
        }
        Rectangle {
            visible: vm.isOfflineMode
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            id: mainRow
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Sidebar {
                id: sidebar
                Layout.preferredWidth: 220
                Layout.fillHeight: true
                vm: page.viewModel
                currentSection: page.currentSection
                onServersRequested: page.showingServers = true
            }

            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.separator
            }

            Item {
                id: contentColumn
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    id: toolbar
                    objectName: "toolbar"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: 52
                    visible: !page.showsFullscreenPlayer
                    color: Theme.windowBackground

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: Theme.spacingXS

                        ToolbarButton {
                            objectName: "backButton"
                            symbol: "chevron.left"
                            symbolSize: 17
                            toolTip: qsTr("Back")
                            enabled: vm.currentRouter ? vm.currentRouter.canGoBack : false
                            onClicked: vm.currentRouter.goBack()
                        }
                        ToolbarButton {
                            objectName: "forwardButton"
                            symbol: "chevron.right"
                            symbolSize: 17
                            toolTip: qsTr("Forward")
                            enabled: vm.currentRouter ? vm.currentRouter.canGoForward : false
                            onClicked: vm.currentRouter.goForward()
                        }
                        ColumnLayout {
                            Layout.leftMargin: 8
                            Layout.fillWidth: true
                            spacing: 0
                            Text {
                                objectName: "navigationTitle"
                                Layout.fillWidth: true
                                // The loaded object's own property: the Loader only knows it as an Item.
                                text: page.currentSection ? page.currentSection.title : vm.title // qmllint disable type
                                color: Theme.primary
                                font.pixelSize: Theme.title3Size
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "navigationSubtitle"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                // The loaded object's own property: the Loader only knows it as an Item.
                                text: page.currentSection ? page.currentSection.subtitle : "" // qmllint disable type
                                color: Theme.secondary
                                font.pixelSize: Theme.subheadlineSize
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                        // The page on top may add items of its own: the file its `toolbarSource`
                        // names, whose root takes the page as `required property <Page> page`.
                        // A file rather than a component of the page, which a Loader here could
                        // not build were the page bound.
                        Loader {
                            id: pageToolbarItems
                            objectName: "pageToolbarItems"
                            // The loaded object's own property: the Loader only knows it as an Item.
                            readonly property Item currentPage: page.currentSection ? page.currentSection.currentPage : null // qmllint disable type
                            // One value for both, so a new page with the same file still reloads.
                            readonly property var wanted: ({
                                page: currentPage,
                                // The page's own property: the stack only knows it as an Item.
                                source: currentPage && currentPage.toolbarSource !== undefined ? String(currentPage.toolbarSource) : "" // qmllint disable type
                            })
                            property Item loadedFor: null
                            property string loadedSource
                            function follow() {
                                const wanted = pageToolbarItems.wanted
                                if (wanted.page === pageToolbarItems.loadedFor && wanted.source === pageToolbarItems.loadedSource)
                                    return
                                pageToolbarItems.loadedFor = wanted.page
                                pageToolbarItems.loadedSource = wanted.source
                                if (wanted.source.length > 0)
                                    pageToolbarItems.setSource(wanted.source, { page: wanted.page })
                                else
                                    pageToolbarItems.source = ""
                            }
                            onWantedChanged: pageToolbarItems.follow()
                            Component.onCompleted: pageToolbarItems.follow()
                        }
                        ToolbarButton {
                            objectName: "donateButton"
                            visible: vm.showsDonateButton
                            symbol: "hands.clap"
                            toolTip: qsTr("Support the App")
                            onClicked: vm.toggleDonatePage()
                        }
                        ToolbarButton {
                            objectName: "searchButton"
                            visible: vm.showsSearchButton
                            symbol: "magnifyingglass"
                            toolTip: qsTr("Search (Ctrl+K)")
                            Accessible.name: qsTr("Search")
                            onClicked: vm.openSearch()
                        }
                        ToolbarButton {
                            id: displayModeButton
                            objectName: "displayModeButton"
                            visible: vm.showsDisplayModeMenu
                            symbol: vm.displayModeSymbol
                            toolTip: qsTr("Show Albums or Playlists")
                            onClicked: displayModeMenu.popup(displayModeButton, displayModeButton.width - displayModeMenu.width,
                                                             displayModeButton.height + 4)
                            C.Menu {
                                id: displayModeMenu
                                objectName: "displayModeMenu"
                                DisplayModeItem {
                                    objectName: "displayModeAlbums"
                                    mode: "albums"
                                    symbol: "square.stack"
                                    text: qsTr("Albums")
                                }
                                DisplayModeItem {
                                    objectName: "displayModePlaylists"
                                    mode: "playlists"
                                    symbol: "music.note.list"
                                    text: qsTr("Playlists")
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

                Item {
                    id: sections
                    objectName: "sections"
                    anchors.top: toolbar.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom

                    Repeater {
                        id: sectionRepeater
                        model: vm.sections
                        delegate: Loader {
                            id: section
                            required property string modelData
                            readonly property bool selected: vm.navItem === modelData
                            property bool visited: false
                            objectName: "section_" + modelData
                            anchors.fill: parent
                            visible: selected
                            focus: selected
                            onSelectedChanged: if (selected) visited = true
                            // The stack comes from its own file with its section handed in.
                            onVisitedChanged: if (visited) section.setSource(Qt.resolvedUrl("RouterView.qml"), {
                                objectName: "routerView_" + section.modelData,
                                router: vm.routerFor(section.modelData),
                                rootComponent: vm.rootPageFor(section.modelData),
                                rootTitle: vm.titleFor(section.modelData),
                                focus: true
                            })
                            Component.onCompleted: visited = selected
                        }
                    }
                }
            }
        }
    }

    component DisplayModeItem: C.MenuItem {
        id: modeItem
        property string mode
        property string symbol
        checkable: true
        checked: vm.downloadsDisplayMode === mode
        onTriggered: vm.downloadsDisplayMode = mode
        contentItem: RowLayout {
            spacing: Theme.spacing
            SymbolImage {
                Layout.preferredWidth: 16
                name: modeItem.symbol
                size: 14
            }
            Text {
                Layout.fillWidth: true
                text: modeItem.text
                color: Theme.primary
                font.pixelSize: Theme.bodySize
                textFormat: Text.PlainText
            }
            SymbolImage {
                Layout.preferredWidth: 16
                name: "checkmark"
                size: 12
                visible: modeItem.checked
                color: Theme.accent
            }
        }
        indicator: null
    }

    Shortcut {
        sequence: PlayerShortcuts.sequence("search")
        enabled: vm.showsSearchButton && !page.showsFullscreenPlayer
        onActivated: vm.openSearch()
    }
    Shortcut {
        sequences: ["Alt+Left", "Ctrl+["]
        enabled: !page.showsFullscreenPlayer && vm.currentRouter !== null
        onActivated: vm.currentRouter.goBack()
    }
    Shortcut {
        sequences: ["Alt+Right", "Ctrl+]"]
        enabled: !page.showsFullscreenPlayer && vm.currentRouter !== null
        onActivated: vm.currentRouter.goForward()
    }

    // The floating now-playing bar's place (see the header).
    Item {
        id: nowPlayingBarSlot
        objectName: "nowPlayingBarSlot"
        anchors.fill: parent
        readonly property rect contentFrame: page.contentFrame

        PageLoader {
            id: barLoader
            anchors.fill: parent
            component: "FloatingNowPlayingBar"
            showsPlaceholder: false
        }
        Binding {
            target: barLoader.item
            when: barLoader.item !== null
            property: "contentFrame"
            value: nowPlayingBarSlot.contentFrame
        }
    }

    // The session's failure notices (a favourite that did not stick, a play whose tracks could
    // not be fetched), centred at the bottom of the content, above the now-playing bar.
    NoticeToast {
        objectName: "noticeToast"
        userContext: page.userContext
        width: Math.min(560, page.contentFrame.width - 40)
        x: page.contentFrame.x + (page.contentFrame.width - width) / 2
        y: page.contentFrame.y + page.contentFrame.height - height - 16 - LayoutEnvironment.nowPlayingBarInset
    }

    // The full-screen player's place (see the header): over the sidebar, the toolbar and the
    // bar, and taking every click meant for them.
    Item {
        id: fullscreenPlayerSlot
        objectName: "fullscreenPlayerSlot"
        anchors.fill: parent
        visible: page.showsFullscreenPlayer

        Rectangle {
            anchors.fill: parent
            color: Theme.windowBackground
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
        PageLoader {
            id: fullscreenLoader
            anchors.fill: parent
            active: fullscreenPlayerSlot.visible
            component: "FullscreenPlayerPage"
            placeholderTitle: qsTr("Now Playing")
        }
        // Until the player is built its stand-in closes with Escape or its close button.
        TouchableOpacityButton {
            objectName: "fullscreenCloseButton"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 16
            visible: fullscreenPlayerSlot.visible && !fullscreenLoader.isBuilt
            iconName: "xmark.circle.fill"
            iconSize: 20
            foregroundColor: Theme.tertiary
            Accessible.name: qsTr("Close")
            onClicked: page.userContext.showFullscreenPlayer = false
        }
        Shortcut {
            sequence: "Escape"
            enabled: fullscreenPlayerSlot.visible && !fullscreenLoader.isBuilt
            onActivated: page.userContext.showFullscreenPlayer = false
        }
    }

    // The sheets are made while they are presented.
    MadeWhileActive {
        owner: page
        active: vm.showingDonatePage
        component: Sheet {
            objectName: "donateSheet"
            presented: true
            onDismissed: vm.showingDonatePage = false
            sheetWidth: 400
            sheetHeight: 600
            showsCloseButton: true
            PageLoader {
                anchors.fill: parent
                component: "DonatePage"
                placeholderTitle: qsTr("Support the App")
            }
        }
    }

    MadeWhileActive {
        owner: page
        active: page.userContext ? page.userContext.showSearch : false
        component: Sheet {
            objectName: "searchSheet"
            presented: true
            onDismissed: page.userContext.showSearch = false
            sheetWidth: 800
            sheetHeight: 700
            showsCloseButton: true
            PageLoader {
                anchors.fill: parent
                component: "SearchMenu"
                placeholderTitle: qsTr("Search")
            }
        }
    }

    MadeWhileActive {
        owner: page
        active: page.showingServers
        component: Sheet {
            objectName: "serversSheet"
            presented: true
            onDismissed: page.showingServers = false
            sheetWidth: 480
            sheetHeight: 340
            LoginConfigPage {
                anchors.fill: parent
                onDone: page.showingServers = false
            }
        }
    }
}
