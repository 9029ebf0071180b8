pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirra

// The steps of signing in, one component each: server address, sign-in method, Quick Connect,
// user name and password, library choice. It shows the step the view model is at (`item`),
// sized to itself as a Loader would size it. The rules live in LoginPageViewModel.
FocusScope {
    id: steps
    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    required property LoginPageViewModel vm
    // The server step's "Custom HTTP Header" button.
    signal customHeadersRequested()
    // The step on show.
    readonly property Item item: _shown
    property Item _shown: null

    readonly property Component current: {
        switch (steps.vm.step) {
        case "authMethodSelection": return methodStep
        case "quickConnect": return quickConnectStep
        case "usernamePassword": return passwordStep
        case "librarySelection": return libraryStep
        default: return serverStep
        }
    }

    // Made here with createObject: a Loader cannot build this file's bound components.
    property Component _shownComponent: null
    function show() {
        if (steps._shownComponent === steps.current)
            return
        if (steps._shown) {
            steps._shown.visible = false
            steps._shown.parent = null
            steps._shown.destroy()
        }
        steps._shownComponent = steps.current
        const made = steps.current.createObject(steps) as Item
        made.width = Qt.binding(() => steps.width)
        made.height = Qt.binding(() => steps.height)
        steps._shown = made
    }
    onCurrentChanged: show()
    Component.onCompleted: show()

    // ---- pieces shared by the steps ----
    component StatusMessages: ColumnLayout {
        id: messages
        property int alignment: Text.AlignLeft
        Layout.fillWidth: true
        spacing: Theme.spacingXS
        visible: steps.vm.sessionExpired || steps.vm.errorMessage.length > 0
        Text {
            objectName: "sessionExpiredText"
            Layout.fillWidth: true
            visible: steps.vm.sessionExpired
            text: qsTr("Your session expired. Sign in again to continue.")
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            wrapMode: Text.WordWrap
            horizontalAlignment: messages.alignment
            textFormat: Text.PlainText
        }
        Text {
            objectName: "errorText"
            Layout.fillWidth: true
            visible: steps.vm.errorMessage.length > 0
            text: steps.vm.errorMessage
            color: Theme.destructive
            font.pixelSize: Theme.captionSize
            wrapMode: Text.WordWrap
            horizontalAlignment: messages.alignment
            textFormat: Text.PlainText
        }
    }

    component PrimaryButton: T.AbstractButton {
        id: primary
        property string iconName
        Layout.fillWidth: true
        opacity: steps.vm.isLoading ? 0.7 : (enabled ? (pressed ? 0.8 : 1) : 0.5)
        hoverEnabled: true
        implicitHeight: 20 + 18
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing {
            radius: Theme.radiusXL
            shown: primary.visualFocus
        }
        contentItem: Item {
            implicitHeight: 18
            Row {
                anchors.centerIn: parent
                spacing: Theme.spacing
                visible: !steps.vm.isLoading
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: primary.iconName
                    size: 14
                    color: "black"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: primary.text
                    color: "black"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
            }
            Spinner {
                anchors.centerIn: parent
                visible: steps.vm.isLoading
                width: 15; height: 15
                color: "black"
            }
        }
        background: Rectangle {
            radius: Theme.radiusL
            color: primary.hovered && primary.enabled ? "#ececec" : "white"
        }
    }

    component BackButton: TouchableOpacityButton {
        objectName: "backButton"
        Layout.alignment: Qt.AlignHCenter
        iconName: "chevron.left"
        text: qsTr("Back")
        foregroundColor: Theme.secondary
        spacing: Theme.spacingXS
        onClicked: steps.vm.back()
    }

    component OptionCard: TouchableOpacityButton {
        id: option
        property string symbol
        Layout.fillWidth: true
        contentItem: FieldCard {
            padding: 12
            contentItem: RowLayout {
                spacing: Theme.spacing
                SymbolImage {
                    Layout.preferredWidth: 24
                    name: option.symbol
                    size: 16
                }
                Text {
                    Layout.fillWidth: true
                    text: option.text
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                SymbolImage {
                    name: "chevron.right"
                    size: 12
                    color: Theme.secondary
                }
            }
        }
    }

    component FieldLabel: Text {
        color: Theme.primary
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }

    // ---- steps ----
    Component {
        id: serverStep
        ColumnLayout {
            property alias serverField: serverField
            spacing: Theme.padding
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXS
                FieldLabel { text: qsTr("Server URL") }
                ModernTextField {
                    id: serverField
                    objectName: "serverField"
                    Layout.fillWidth: true
                    placeholder: "https://jellyfin.example.com"
                    text: steps.vm.serverURL
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextChanged: steps.vm.serverURL = text
                    onAccepted: steps.vm.submitServer()
                    Connections {
                        target: steps.vm
                        function onServerURLChanged() {
                            if (serverField.text !== steps.vm.serverURL)
                                serverField.text = steps.vm.serverURL
                        }
                    }
                }
            }
            StatusMessages { alignment: Text.AlignLeft }
            RowLayout {
                objectName: "localNetworkNotice"
                Layout.fillWidth: true
                visible: steps.vm.isLocalNetworkHost
                spacing: Theme.spacingS
                SymbolImage {
                    Layout.alignment: Qt.AlignTop
                    name: "info.circle"
                    size: Theme.captionSize
                    color: Theme.secondary
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("You'll be prompted to allow local network access. Please allow it to connect to your Jellyfin server on your home network, then try again.")
                    color: Theme.secondary
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
            }
            PrimaryButton {
                objectName: "continueButton"
                iconName: "arrow.right"
                text: qsTr("Continue")
                enabled: steps.vm.serverURL.length > 0 && !steps.vm.isLoading
                onClicked: steps.vm.submitServer()
            }
            TouchableOpacityButton {
                objectName: "customHeadersButton"
                Layout.alignment: Qt.AlignHCenter
                iconName: "list.bullet.rectangle"
                text: qsTr("Custom HTTP Header")
                foregroundColor: Theme.secondary
                font.pixelSize: Theme.captionSize
                iconSize: Theme.captionSize
                spacing: Theme.spacingXS
                enabled: steps.vm.normalizedServerURL.length > 0
                opacity: enabled ? (pressed ? 0.2 : (hovered ? 0.7 : 1)) : 0.4
                onClicked: steps.customHeadersRequested()
            }
        }
    }

    Component {
        id: methodStep
        ColumnLayout {
            spacing: Theme.spacingXL
            FieldCard {
                objectName: "serverCard"
                Layout.fillWidth: true
                padding: 12
                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    SymbolImage {
                        Layout.preferredWidth: 32
                        name: "server.rack"
                        size: 20
                        color: Theme.secondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXXS
                        Text {
                            objectName: "serverName"
                            Layout.fillWidth: true
                            text: steps.vm.serverName
                            color: Theme.primary
                            font.pixelSize: Theme.headlineSize
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            visible: steps.vm.serverVersion.length > 0
                            text: qsTr("Version ") + steps.vm.serverVersion
                            color: Theme.secondary
                            font.pixelSize: Theme.captionSize
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            StatusMessages { alignment: Text.AlignHCenter }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Choose how to sign in")
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                textFormat: Text.PlainText
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingL
                OptionCard {
                    objectName: "quickConnectOption"
                    visible: steps.vm.quickConnectEnabled
                    symbol: "qrcode"
                    text: qsTr("Quick Connect")
                    onClicked: steps.vm.chooseQuickConnect()
                }
                OptionCard {
                    objectName: "passwordOption"
                    symbol: "person.fill"
                    text: qsTr("Username & Password")
                    onClicked: steps.vm.choosePassword()
                }
            }
            BackButton {}
        }
    }

    Component {
        id: quickConnectStep
        ColumnLayout {
            spacing: 24
            FieldCard {
                Layout.alignment: Qt.AlignHCenter
                padding: 16
                // The letter spacing also follows the last digit: balance it on the left.
                leftPadding: 24
                contentItem: TextEdit {
                    objectName: "quickConnectCode"
                    text: steps.vm.quickConnectCode
                    readOnly: true
                    selectByMouse: true
                    color: Theme.primary
                    selectionColor: Theme.withOpacity(Theme.accent, 0.6)
                    font.pixelSize: 48
                    font.bold: true
                    font.family: "monospace"
                    font.letterSpacing: 8
                    textFormat: TextEdit.PlainText
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing
                Spinner {
                    implicitWidth: 14; implicitHeight: 14
                    color: Theme.secondary
                }
                Text {
                    text: qsTr("Waiting for authorization...")
                    color: Theme.secondary
                    font.pixelSize: Theme.bodySize
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "quickConnectCountdown"
                    readonly property int secondsLeft: steps.vm.quickConnectSecondsLeft
                    text: Math.floor(secondsLeft / 60) + ":" + String(secondsLeft % 60).padStart(2, "0")
                    color: Theme.secondary
                    font.pixelSize: Theme.bodySize
                    font.family: "monospace"
                    textFormat: Text.PlainText
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("In Jellyfin on a device you're signed in to, open your user menu, choose Quick Connect and enter the code above")
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
            BackButton {}
        }
    }

    Component {
        id: passwordStep
        ColumnLayout {
            property alias usernameField: usernameField
            property alias passwordField: passwordField
            spacing: Theme.padding
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXS
                FieldLabel { text: qsTr("Username") }
                ModernTextField {
                    id: usernameField
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    text: steps.vm.username
                    onTextChanged: steps.vm.username = text
                    onAccepted: passwordField.forceActiveFocus()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXS
                FieldLabel { text: qsTr("Password") }
                ModernSecureField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    text: steps.vm.password
                    onTextChanged: steps.vm.password = text
                    onAccepted: {
                        steps.vm.submitPassword()
                        passwordField.input.focus = false
                    }
                }
            }
            StatusMessages { alignment: Text.AlignLeft }
            PrimaryButton {
                objectName: "signInButton"
                iconName: "arrow.right"
                text: qsTr("Sign In")
                enabled: steps.vm.username.length > 0 && !steps.vm.isLoading
                onClicked: steps.vm.submitPassword()
            }
            BackButton {}
            Component.onCompleted: usernameField.forceActiveFocus()
        }
    }

    Component {
        id: libraryStep
        ColumnLayout {
            spacing: Theme.spacingXL
            Text {
                Layout.fillWidth: true
                text: qsTr("You can switch libraries later in Settings.")
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingL
                Repeater {
                    model: steps.vm.libraries
                    delegate: OptionCard {
                        required property var modelData
                        objectName: "library_" + modelData.id
                        symbol: "music.note.house"
                        text: modelData.name
                        onClicked: steps.vm.chooseLibrary(modelData.id)
                    }
                }
            }
            BackButton {}
        }
    }
}
