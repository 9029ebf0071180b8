import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Lirra

// The main window: one page per application stage, the menu commands, the tray's requests and
// the settings window. Closing the window hides it while the tray icon can bring it back.
ApplicationWindow {
    id: window
    objectName: "MainWindow"
    width: 1100
    height: 720
    minimumWidth: 1000
    minimumHeight: 600
    visible: true
    title: qsTr("Lirra")
    color: Theme.windowBackground

    // The dark look for the standard controls (menus, indicators, scroll bars).
    palette.window: "#1c1c1e"
    palette.windowText: Theme.primary
    palette.base: "#2c2c2e"
    palette.alternateBase: "#242426"
    palette.text: Theme.primary
    palette.button: "#2c2c2e"
    palette.buttonText: Theme.primary
    palette.highlight: Theme.accent
    palette.highlightedText: "white"
    palette.light: "#3a3a3c"
    palette.midlight: "#323234"
    palette.mid: "#48484a"
    palette.dark: Theme.secondary
    palette.shadow: "black"
    palette.toolTipBase: "#2c2c2e"
    palette.toolTipText: Theme.primary
    palette.placeholderText: Theme.placeholder

    Binding {
        target: Theme
        property: "accentName"
        value: AppShell.accentColor
    }

    // The page follows the stage; a signed-in page is rebuilt for each session identity.
    readonly property string pageKey: AppShell.stage === "loggedIn" ? "loggedIn:" + AppShell.sessionIdentity : AppShell.stage
    onPageKeyChanged: showPage()
    Component.onCompleted: {
        showPage()
        AppShell.restoreDonationState()
    }

    // Pages load by address, so only the page on screen is compiled at start.
    function showPage() {
        pageLoader.source = ""
        if (AppShell.stage === "loggedIn")
            pageLoader.source = "qrc:/Lirra/app/MainPageWrapper.qml"
        else if (AppShell.stage === "anoymous")
            pageLoader.source = "qrc:/Lirra/session/signin/LoginPage.qml"
        else
            pageLoader.source = "qrc:/Lirra/app/InitPage.qml"
    }

    function bringToFront() {
        if (window.visibility === Window.Hidden || window.visibility === Window.Minimized)
            window.showNormal()
        window.show()
        window.raise()
        window.requestActivate()
    }

    function toggleFullScreen() {
        if (window.visibility === Window.FullScreen)
            window.showNormal()
        else
            window.showFullScreen()
    }

    onClosing: (close) => {
        if (AppShell.trayAvailable) {
            close.accepted = false
            window.hide()
        } else {
            Qt.quit()
        }
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
    }

    Connections {
        target: pageLoader.item && pageLoader.item.viewModel ? pageLoader.item.viewModel : null
        ignoreUnknownSignals: true
        function onLoginNotRemembered(message) { AppShell.noticeRequested(message) }
    }

    menuBar: MenuBar {
        objectName: "menuBar"
        background: Rectangle {
            implicitHeight: 26
            color: "#161618"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }
        delegate: MenuBarItem {
            id: menuBarItem
            contentItem: Text {
                text: menuBarItem.text.replace("&", "")
                color: Theme.primary
                font.pixelSize: 13
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
            }
            background: Rectangle {
                color: menuBarItem.highlighted ? "#3a3a3c" : "transparent"
                radius: 4
            }
        }

        Menu {
            title: qsTr("Lirra")
            Action {
                text: qsTr("Settings…")
                shortcut: "Ctrl+,"
                onTriggered: settingsWindow.showSettings()
            }
            Action {
                objectName: "toggleFullScreenAction"
                text: qsTr("Toggle Full Screen")
                shortcut: "Meta+Ctrl+F"
                onTriggered: window.toggleFullScreen()
            }
            MenuSeparator {}
            Action {
                text: qsTr("Quit Lirra")
                shortcut: StandardKey.Quit
                onTriggered: AppShell.quit()
            }
        }
        Menu {
            title: qsTr("Window")
            Action {
                text: qsTr("Lirra")
                shortcut: "Alt+Ctrl+1"
                onTriggered: window.bringToFront()
            }
        }
    }

    SettingsWindow {
        id: settingsWindow
        function showSettings() {
            settingsWindow.show()
            settingsWindow.raise()
            settingsWindow.requestActivate()
        }
    }

    Connections {
        target: AppShell
        function onShowMainWindowRequested() { window.bringToFront() }
        function onShowSettingsRequested() { settingsWindow.showSettings() }
        function onNoticeRequested(message) {
            noticeDialog.text = message
            noticeDialog.open()
        }
    }

    Dialog {
        id: noticeDialog
        objectName: "noticeDialog"
        property alias text: noticeText.text
        anchors.centerIn: Overlay.overlay
        width: 380
        modal: true
        title: qsTr("Login Not Saved")
        standardButtons: Dialog.Ok
        Label {
            id: noticeText
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }
}
