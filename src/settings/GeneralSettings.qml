import QtQuick
import QtQuick.Window
import Lirra

// General: the account (opens the saved servers), the music library, song notifications,
// stats for nerds, the server's custom headers, the compact tabs and "Support the App".
SettingsTab {
    id: tab
    objectName: "generalSettings"

    property string openSheet: ""
    hasOpenSheet: openSheet.length > 0
    function closeSheet() { openSheet = "" }

    Component.onCompleted: if (viewModel) viewModel.loadLibraries()

    SettingsSection {
        title: qsTr("Account")

        SettingsRow {
            id: accountRow
            objectName: "accountRow"
            first: true
            leading: Item {
                implicitWidth: 32
                implicitHeight: 32
                Image {
                    id: avatar
                    objectName: "settingsAvatar"
                    anchors.fill: parent
                    visible: false // drawn round by the shader below
                    source: tab.viewModel ? tab.viewModel.avatarUrl : ""
                    // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                    sourceSize: Qt.size(64, 64) // qmllint disable type
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                // The artwork's own rounding shader, as the sidebar's avatar.
                ShaderEffect {
                    objectName: "settingsAvatarRound"
                    anchors.fill: parent
                    visible: avatar.status === Image.Ready
                    property variant source: avatar
                    property vector2d itemSize: Qt.vector2d(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                    property vector2d cropScale: Qt.vector2d(1, 1)
                    property real radius: width / 2 * Screen.devicePixelRatio
                    fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
                }
                SymbolImage {
                    objectName: "settingsAvatarSymbol"
                    anchors.centerIn: parent
                    visible: avatar.status !== Image.Ready
                    name: "person.crop.circle"
                    size: 28
                    color: Theme.secondary
                }
            }
            label: tab.viewModel && tab.viewModel.isSignedIn ? tab.viewModel.userName : qsTr("Not signed in")
            detail: tab.viewModel ? tab.viewModel.serverURL : ""
            control: SheetButton {
                objectName: "accountButton"
                text: qsTr("Servers…")
                onClicked: tab.openSheet = "servers"
            }
        }
        SettingsPickerRow {
            objectName: "libraryRow"
            label: qsTr("Library")
            visible: tab.viewModel && tab.viewModel.isSignedIn
            info: qsTr("The music library the main window shows. Only music libraries are listed.")
            detail: !tab.viewModel ? ""
                  : tab.viewModel.librariesState === "offline" ? qsTr("The libraries cannot be changed while offline.")
                  : tab.viewModel.librariesState === "loading" ? qsTr("Loading libraries…")
                  : tab.viewModel.librariesState === "failed" ? tab.viewModel.librariesError
                  : ""
            // Qt 6.4's qmllint knows no array methods on a list property.
            options: tab.viewModel ? tab.viewModel.libraries.map(l => ({ value: l.id, label: l.name })) : [] // qmllint disable type
            value: tab.viewModel ? tab.viewModel.libraryId : ""
            picker.enabled: tab.viewModel && tab.viewModel.librariesState === "loaded"
            onPicked: (v) => tab.viewModel.selectLibrary(v)
        }
    }

    SettingsSection {
        title: qsTr("Player")

        SettingsToggleRow {
            objectName: "notificationsRow"
            first: true
            label: qsTr("Song Notifications")
            info: qsTr("Shows a notification with the artwork whenever a new song starts.")
            checked: tab.settings ? tab.settings.enableNotification : false
            onToggled: (on) => tab.settings.enableNotification = on
        }
        SettingsToggleRow {
            objectName: "statsForNerdsRow"
            label: qsTr("Stats for Nerds")
            info: qsTr("Shows the audio format, sample rate and bit rate of the playing song under the time line.")
            checked: tab.settings ? tab.settings.statsForNerds : false
            onToggled: (on) => tab.settings.statsForNerds = on
        }
    }

    SettingsSection {
        title: qsTr("Server")

        SettingsRow {
            first: true
            label: qsTr("Custom Headers")
            info: qsTr("Extra HTTP headers sent with every request to this server, for servers behind a proxy.")
            control: SheetButton {
                objectName: "customHeadersButton"
                enabled: tab.viewModel && tab.viewModel.serverURL.length > 0
                text: qsTr("Edit…")
                onClicked: tab.openSheet = "headers"
            }
        }
        SettingsRow {
            label: qsTr("Compact Tabs")
            info: qsTr("The middle tabs of the compact tab-bar layout, at most three.")
            control: SheetButton {
                objectName: "compactTabsButton"
                text: qsTr("Choose…")
                onClicked: tab.openSheet = "tabs"
            }
        }
    }

    SettingsSection {
        SettingsRow {
            first: true
            label: qsTr("Support the App")
            control: SheetButton {
                objectName: "supportButton"
                text: qsTr("Open…")
                onClicked: tab.openSheet = "donate"
            }
        }
    }

    // The Loaders build their pages unbound: each page is handed what it needs when it loads.
    Sheet {
        objectName: "serversSheet"
        presented: tab.openSheet === "servers"
        onDismissed: tab.openSheet = ""
        sheetWidth: 480
        sheetHeight: 340
        Loader {
            id: serversLoader
            anchors.fill: parent
            active: tab.openSheet === "servers"
            sourceComponent: LoginConfigPage {}
            onLoaded: (serversLoader.item as LoginConfigPage).done.connect(tab.closeSheet)
        }
    }
    CustomHeadersSheet {
        objectName: "headersSheet"
        presented: tab.openSheet === "headers"
        onDismissed: tab.openSheet = ""
        sheetWidth: 520
        sheetHeight: 420
        serverURL: tab.viewModel ? tab.viewModel.serverURL : ""
        pageActive: tab.openSheet === "headers"
        onDone: tab.closeSheet()
    }
    Sheet {
        objectName: "tabsSheet"
        presented: tab.openSheet === "tabs"
        onDismissed: tab.openSheet = ""
        sheetWidth: 360
        sheetHeight: 400
        showsCloseButton: true
        Loader {
            id: tabsLoader
            anchors.fill: parent
            active: tab.openSheet === "tabs"
            sourceComponent: TabsSettingsPage {}
            onLoaded: (tabsLoader.item as TabsSettingsPage).settings = Qt.binding(() => tab.settings)
        }
    }
    Sheet {
        objectName: "donateSheet"
        presented: tab.openSheet === "donate"
        onDismissed: tab.openSheet = ""
        sheetWidth: 400
        sheetHeight: 560
        showsCloseButton: true
        PageLoader {
            anchors.fill: parent
            active: tab.openSheet === "donate"
            component: "DonatePage"
            placeholderTitle: qsTr("Support the App")
        }
    }
}
