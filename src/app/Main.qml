import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Lirra

// The main window: one page per application stage, the menu commands and the settings window.
// Closing and reopening it belong to AppDelegate; the menu commands' keys come from
// PlayerShortcuts and work from every window of the player.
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
    palette.window: Theme.sheetBackground
    palette.windowText: Theme.primary
    palette.base: Theme.controlBackground
    palette.alternateBase: "#242426"
    palette.text: Theme.primary
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.primary
    palette.highlight: Theme.accent
    palette.highlightedText: "white"
    palette.light: Theme.raisedHighlight
    palette.midlight: "#323234"
    palette.mid: "#48484a"
    palette.dark: Theme.secondary
    palette.shadow: "black"
    palette.toolTipBase: Theme.controlBackground
    palette.toolTipText: Theme.primary
    palette.placeholderText: Theme.placeholder

    Binding {
        target: Theme
        property: "accentName"
        value: AppShell.accentColor
    }

    // The page follows the stage; a signed-in page is rebuilt with each UserContext.
    readonly property string pageKey: AppShell.stage === "loggedIn" ? "loggedIn:" + AppShell.sessionSerial : AppShell.stage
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

    function toggleFullScreen() {
        if (window.visibility === Window.FullScreen)
            window.showNormal()
        else
            window.showFullScreen()
    }

    // Never closed: it steps aside for the mini player, hides while the tray can bring it back,
    // and is minimised when there is no tray.
    onClosing: (close) => {
        close.accepted = false
        AppDelegate.mainWindowClosing(window)
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
    }

    Connections {
        // The loaded object's own property: the Loader only knows it as an Item.
        target: pageLoader.item && pageLoader.item.viewModel ? pageLoader.item.viewModel : null // qmllint disable type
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
                color: menuBarItem.highlighted ? Theme.raisedHighlight : "transparent"
                radius: Theme.radiusXS
            }
        }

        StyledMenu {
            objectName: "appMenu"
            title: qsTr("Lirra")
            entries: [settingsAction, toggleFullScreenAction, null, quitAction]
            onClosed: barMenus.settle()
        }
        StyledMenu {
            objectName: "windowMenu"
            title: qsTr("Window")
            entries: [mainWindowAction, miniPlayerAction]
            onClosed: barMenus.settle()
        }
        StyledMenu {
            objectName: "helpMenu"
            title: qsTr("Help")
            entries: [keyboardShortcutsAction]
            onClosed: barMenus.settle()
        }
    }
    // Once no menu of the bar is open (a hover may already have opened the next one), the bar
    // leaves its "menus open" mode, so a click on a title opens its menu.
    QtObject {
        id: barMenus
        // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
        function settle() { Qt.callLater(barMenus.settleNow) } // qmllint disable type
        function settleNow() {
            const bar = window.menuBar
            if (!bar)
                return
            for (let i = 0; i < bar.count; ++i) {
                const menu = bar.menuAt(i)
                if (menu && menu.visible)
                    return
            }
            AppShell.settleMenuBar(bar)
        }
    }

    // A menu command; the menu shows its key, which is bound for the whole application below.
    component MenuCommand: Action {
        property string command
        readonly property string keys: PlayerShortcuts.sequence(command)
    }
    // A command's key, as a menu bar's: it works from every window of the player (the settings
    // window, the shortcut help, the mini player) and while this window is hidden. An action's
    // own shortcut would work only while this window has the focus.
    component CommandKey: Shortcut {
        required property MenuCommand command
        sequence: command.keys
        context: Qt.ApplicationShortcut
        onActivated: command.trigger()
    }

    MenuCommand {
        id: settingsAction
        objectName: "settingsAction"
        command: "settings"
        text: qsTr("Settings…")
        onTriggered: settingsWindow.showSettings()
    }
    MenuCommand {
        id: toggleFullScreenAction
        objectName: "toggleFullScreenAction"
        command: "toggleFullScreen"
        text: qsTr("Toggle Full Screen")
        onTriggered: window.toggleFullScreen()
    }
    MenuCommand {
        id: quitAction
        objectName: "quitAction"
        command: "quit"
        text: qsTr("Quit Lirra")
        onTriggered: AppShell.quit()
    }
    MenuCommand {
        id: mainWindowAction
        objectName: "mainWindowAction"
        command: "mainWindow"
        text: qsTr("Lirra")
        onTriggered: MiniPlayerPanelController.returnToMainWindow()
    }
    MenuCommand {
        id: miniPlayerAction
        objectName: "miniPlayerAction"
        command: "miniPlayer"
        text: qsTr("Mini Player")
        onTriggered: MiniPlayerPanelController.toggle()
    }
    MenuCommand {
        id: keyboardShortcutsAction
        objectName: "keyboardShortcutsAction"
        command: "keyboardShortcuts"
        text: qsTr("Keyboard Shortcuts")
        onTriggered: AppDelegate.showKeyboardShortcuts()
    }
    CommandKey { command: settingsAction }
    CommandKey { command: toggleFullScreenAction }
    CommandKey { command: quitAction }
    CommandKey { command: mainWindowAction }
    CommandKey { command: miniPlayerAction }
    CommandKey { command: keyboardShortcutsAction }

    // The design's full-screen keys beside the desktop's usual F11 (the menu shows F11).
    Shortcut {
        sequence: "Meta+Ctrl+F"
        context: Qt.ApplicationShortcut
        onActivated: window.toggleFullScreen()
    }

    // The settings window and the notice dialog are loaded and built the first time they are
    // needed (by address, so their files are not compiled with this one).
    QtObject {
        id: settingsWindow
        function showSettings() {
            settingsLoader.active = true
            const w = settingsLoader.item
            // The loaded object's own property: the Loader only knows it as an Item.
            w.show() // qmllint disable type
            w.raise()
            w.requestActivate()
        }
    }
    Loader {
        id: settingsLoader
        active: false
        source: "qrc:/Lirra/app/SettingsWindow.qml"
    }

    Connections {
        target: AppShell
        function onShowSettingsRequested() { settingsWindow.showSettings() }
        function onNoticeRequested(message) {
            noticeLoader.active = true
            noticeLoader.item.text = message
            noticeLoader.item.open()
        }
    }

    Loader {
        id: noticeLoader
        active: false
        source: "qrc:/Lirra/app/NoticeDialog.qml"
    }
}
