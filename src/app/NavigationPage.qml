import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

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

    // Up and Down from a focused sidebar entry select and focus its neighbour.
    function moveSelection(from, step) {
        const items = vm.sections
        // Qt 6.4's qmllint knows no array methods on a list property.
        const next = items.indexOf(from) + step // qmllint disable type
        if (next < 0 || next >= items.length)
            return
        vm.select(items[next])
        const row = sidebarRow(items[next])
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
    }
    function sidebarRow(navItem) {
        for (let i = 0; i < sidebarRepeater.count; ++i) {
            const entry = sidebarRepeater.itemAt(i)
            if (entry && entry.navItem === navItem)
                return entry.row
        }
        return null
    }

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
                        Loader {
                            anchors.centerIn: parent
                            active: vm.isRetrying
                            sourceComponent: Spinner {
                                objectName: "retrySpinner"
                                width: 14
                                height: 14
                                color: Theme.primary
                            }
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

            Rectangle {
                id: sidebar
                objectName: "sidebar"
                Layout.preferredWidth: 220
                Layout.fillHeight: true
                color: Theme.sidebarBackground

                Flickable {
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: footer.top
                    contentHeight: entries.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: entries
                        width: parent.width
                        topPadding: 12
                        bottomPadding: 12

                        Repeater {
                            id: sidebarRepeater
                            model: vm.sidebarEntries
                            delegate: Item {
                                id: entry
                                required property var modelData
                                readonly property bool isHeader: modelData.header !== undefined
                                readonly property string navItem: isHeader ? "" : modelData.navItem
                                readonly property Item row: sidebarEntry
                                width: entries.width
                                height: isHeader ? 34 : 30

                                Text {
                                    visible: entry.isHeader
                                    anchors.left: parent.left
                                    anchors.leftMargin: 20
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 6
                                    text: entry.isHeader ? entry.modelData.header : ""
                                    color: Theme.secondary
                                    font.pixelSize: Theme.subheadlineSize
                                    font.weight: Font.DemiBold
                                    textFormat: Text.PlainText
                                }
                                SidebarRow {
                                    id: sidebarEntry
                                    objectName: entry.isHeader ? "" : "sidebar_" + entry.navItem
                                    visible: !entry.isHeader
                                    anchors.fill: parent
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    text: entry.isHeader ? "" : entry.modelData.title
                                    symbol: entry.isHeader ? "" : entry.modelData.symbol
                                    selected: vm.navItem === entry.navItem
                                    onClicked: {
                                        vm.select(entry.navItem)
                                        // A click hands the keyboard to the section's page; from the
                                        // keyboard the focus stays in the sidebar.
                                        if (!KeyboardFocus.shown && page.currentSection)
                                            // The loaded object's own property: the Loader only knows it as an Item.
                                            page.currentSection.focusCurrentPage() // qmllint disable type
                                    }
                                    Keys.onUpPressed: page.moveSelection(entry.navItem, -1)
                                    Keys.onDownPressed: page.moveSelection(entry.navItem, 1)
                                }
                            }
                        }
                    }
                }

                Item {
                    id: footer
                    objectName: "sidebarFooter"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 48

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 8
                        anchors.bottomMargin: 8
                        spacing: Theme.spacing

                        // The account: opens the saved servers to switch or add one.
                        T.AbstractButton {
                            id: accountButton
                            objectName: "accountButton"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            hoverEnabled: true
                            focusPolicy: Qt.TabFocus
                            Accessible.name: qsTr("Servers")
                            onClicked: page.showingServers = true
                            opacity: pressed ? 0.5 : 1

                            C.ToolTip.visible: hovered
                            C.ToolTip.delay: 600
                            C.ToolTip.text: qsTr("Servers…")

                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: -3
                                radius: Theme.radiusS
                                color: accountButton.hovered ? Theme.withOpacity(Theme.primary, 0.05) : "transparent"
                                border.width: accountButton.visualFocus ? 2 : 0
                                border.color: Theme.accent
                            }
                            contentItem: RowLayout {
                                spacing: Theme.spacing
                                Item {
                                    implicitWidth: 32
                                    implicitHeight: 32
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: width / 2
                                        visible: String(vm.avatarURL).length > 0
                                        color: Theme.withOpacity(Theme.primary, 0.2)
                                    }
                                    Image {
                                        id: avatar
                                        objectName: "avatarImage"
                                        anchors.fill: parent
                                        visible: false // drawn round by the shader below
                                        source: vm.avatarURL
                                        // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                                        sourceSize: Qt.size(64, 64) // qmllint disable type
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                    }
                                    // The artwork's own rounding shader: no mask layer, and no
                                    // effects module to load before the first frame.
                                    ShaderEffect {
                                        anchors.fill: parent
                                        visible: String(vm.avatarURL).length > 0 && avatar.status === Image.Ready
                                        property variant source: avatar
                                        property vector2d itemSize: Qt.vector2d(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                                        property vector2d cropScale: Qt.vector2d(1, 1)
                                        property real radius: width / 2 * Screen.devicePixelRatio
                                        fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
                                    }
                                    SymbolImage {
                                        objectName: "avatarSymbol"
                                        anchors.centerIn: parent
                                        visible: String(vm.avatarURL).length === 0
                                        name: "person.crop.circle"
                                        size: 24
                                        color: Theme.secondary
                                    }
                                }
                                Text {
                                    objectName: "userName"
                                    Layout.fillWidth: true
                                    visible: vm.userName.length > 0
                                    text: vm.userName
                                    color: Theme.primary
                                    font.pixelSize: Theme.bodySize
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Item { Layout.fillWidth: vm.userName.length === 0 }
                            }
                        }

                        T.AbstractButton {
                            id: settingsButton
                            objectName: "settingsButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            hoverEnabled: true
                            focusPolicy: Qt.TabFocus
                            Accessible.name: qsTr("Settings")
                            onClicked: AppShell.showSettingsRequested()
                            C.ToolTip.visible: hovered
                            C.ToolTip.delay: 600
                            C.ToolTip.text: qsTr("Settings")
                            contentItem: SymbolImage {
                                id: gear
                                name: "gearshape"
                                size: 16
                                color: gearEffect.color
                            }
                            background: Rectangle {
                                radius: Theme.radiusS
                                color: "transparent"
                                border.width: settingsButton.visualFocus ? 2 : 0
                                border.color: Theme.accent
                            }
                            SecondaryButtonEffect {
                                id: gearEffect
                                scale: 1.1
                                duration: 0.1
                            }
                        }
                    }
                }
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
                        // The page on top may add items of its own (a Component in its
                        // `toolbarContent`).
                        Loader {
                            objectName: "pageToolbarItems"
                            // The loaded object's own property: the Loader only knows it as an Item.
                            readonly property Item currentPage: page.currentSection ? page.currentSection.currentPage : null // qmllint disable type
                            // The loaded object's own property: the Loader only knows it as an Item.
                            sourceComponent: currentPage && currentPage.toolbarContent !== undefined ? currentPage.toolbarContent : null // qmllint disable type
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
                            active: visited
                            visible: selected
                            focus: selected
                            onSelectedChanged: if (selected) visited = true
                            Component.onCompleted: visited = selected
                            sourceComponent: RouterView {
                                objectName: "routerView_" + section.modelData
                                router: vm.routerFor(section.modelData)
                                rootComponent: vm.rootPageFor(section.modelData)
                                rootTitle: vm.titleFor(section.modelData)
                                focus: true
                            }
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
        Loader {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 16
            active: fullscreenPlayerSlot.visible && !fullscreenLoader.isBuilt
            sourceComponent: TouchableOpacityButton {
                objectName: "fullscreenCloseButton"
                iconName: "xmark.circle.fill"
                iconSize: 20
                foregroundColor: Theme.tertiary
                Accessible.name: qsTr("Close")
                onClicked: page.userContext.showFullscreenPlayer = false
            }
        }
        Shortcut {
            sequence: "Escape"
            enabled: fullscreenPlayerSlot.visible && !fullscreenLoader.isBuilt
            onActivated: page.userContext.showFullscreenPlayer = false
        }
    }

    // The sheets are made while they are presented.
    Loader {
        active: vm.showingDonatePage
        sourceComponent: Sheet {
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

    Loader {
        active: page.userContext ? page.userContext.showSearch : false
        sourceComponent: Sheet {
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

    Loader {
        active: page.showingServers
        sourceComponent: Sheet {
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
