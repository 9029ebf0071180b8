pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirra

// The main page's sidebar: Home, Downloads and the Library section as rows (Up and Down move
// the selection), and the signed-in user's footer with the account and settings buttons.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    color: Theme.sidebarBackground

    required property NavigationPageViewModel vm
    // The selected section, which a click on an entry hands the keyboard to.
    required property Item currentSection
    // The account button in the footer.
    signal serversRequested()

    // Up and Down from a focused sidebar entry select and focus its neighbour.
    function moveSelection(from, step) {
        const items = sidebar.vm.sections
        // Qt 6.4's qmllint knows no array methods on a list property.
        const next = items.indexOf(from) + step // qmllint disable type
        if (next < 0 || next >= items.length)
            return
        sidebar.vm.select(items[next])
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
                model: sidebar.vm.sidebarEntries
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
                        selected: sidebar.vm.navItem === entry.navItem
                        onClicked: {
                            sidebar.vm.select(entry.navItem)
                            // A click hands the keyboard to the section's page; from the
                            // keyboard the focus stays in the sidebar.
                            if (!KeyboardFocus.shown && sidebar.currentSection)
                                // The loaded object's own property: the Loader only knows it as an Item.
                                sidebar.currentSection.focusCurrentPage() // qmllint disable type
                        }
                        Keys.onUpPressed: sidebar.moveSelection(entry.navItem, -1)
                        Keys.onDownPressed: sidebar.moveSelection(entry.navItem, 1)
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
                onClicked: sidebar.serversRequested()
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
                            visible: String(sidebar.vm.avatarURL).length > 0
                            color: Theme.withOpacity(Theme.primary, 0.2)
                        }
                        Image {
                            id: avatar
                            objectName: "avatarImage"
                            anchors.fill: parent
                            visible: false // drawn round by the shader below
                            source: sidebar.vm.avatarURL
                            // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                            sourceSize: Qt.size(64, 64) // qmllint disable type
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        // The artwork's own rounding shader: no mask layer, and no
                        // effects module to load before the first frame.
                        ShaderEffect {
                            anchors.fill: parent
                            visible: String(sidebar.vm.avatarURL).length > 0 && avatar.status === Image.Ready
                            property variant source: avatar
                            property vector2d itemSize: Qt.vector2d(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                            property vector2d cropScale: Qt.vector2d(1, 1)
                            property real radius: width / 2 * Screen.devicePixelRatio
                            fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
                        }
                        SymbolImage {
                            objectName: "avatarSymbol"
                            anchors.centerIn: parent
                            visible: String(sidebar.vm.avatarURL).length === 0
                            name: "person.crop.circle"
                            size: 24
                            color: Theme.secondary
                        }
                    }
                    Text {
                        objectName: "userName"
                        Layout.fillWidth: true
                        visible: sidebar.vm.userName.length > 0
                        text: sidebar.vm.userName
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Item { Layout.fillWidth: sidebar.vm.userName.length === 0 }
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
