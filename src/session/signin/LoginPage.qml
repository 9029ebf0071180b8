pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import QtQuick.Window
import Lirra

// The sign-in page: server address, sign-in method, Quick Connect or user name and password,
// library choice. Every rule lives in LoginPageViewModel; this file only draws it.
Item {
    id: page
    objectName: "loginPage"

    property alias viewModel: vm
    property bool showingCustomHeaders: false
    // Set by the window: shows a sheet over the page.
    property var presentSheet: null

    LoginPageViewModel {
        id: vm
        appContext: AppShell.context
        onFocusRequested: (field) => page.focusField(field)
    }

    function focusField(field) {
        // Qt 6.4's qmllint takes Qt.callLater for a property, not a method.
        Qt.callLater(function() { // qmllint disable type
            if (field === "serverURL" && steps.item && steps.item.serverField)
                steps.item.serverField.forceActiveFocus()
            else if (field === "username" && steps.item && steps.item.usernameField)
                steps.item.usernameField.forceActiveFocus()
            else if (field === "password" && steps.item && steps.item.passwordField)
                steps.item.passwordField.forceActiveFocus()
        })
    }

    Component.onCompleted: vm.resume()
    Component.onDestruction: vm.cancelPoll()

    // ---- background: a near-black base under two soft glows ----
    // One shader, so the first frame already shows the page as it looks.
    ShaderEffect {
        anchors.fill: parent
        readonly property size itemSize: Qt.size(width, height)
        readonly property color base: Qt.rgba(0.04, 0.04, 0.04, 1)
        readonly property vector4d firstGlow: Qt.vector4d(0.4 * width, 0.1 * height, 420, 0.35)
        readonly property color firstColor: Qt.rgba(0.75, 0.25, 0.95, 1)
        readonly property vector4d secondGlow: Qt.vector4d(0.62 * width, 0.2 * height, 380, 0.30)
        readonly property color secondColor: Qt.rgba(0.15, 0.55, 1.0, 1)
        fragmentShader: "qrc:/Lirra/components/shaders/signinglow.frag.qsb"
    }

    // ---- the scrolling column ----
    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: holder.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        C.ScrollBar.vertical: C.ScrollBar {}

        Item {
            id: holder
            width: scroll.width
            height: Math.max(scroll.height, column.implicitHeight + 80)

            ColumnLayout {
                id: column
                width: Math.min(400, parent.width) - 48
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacingXL

                // Header: mark, title, link.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 40
                        Layout.bottomMargin: 28
                        implicitWidth: mark.width
                        implicitHeight: 56
                        LirraMark {
                            id: mark
                            height: 56
                            width: implicitWidth
                            anchors.bottom: parent.bottom
                        }
                    }
                    Text {
                        objectName: "stepTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: vm.title
                        color: Theme.primary
                        font.pixelSize: Theme.title2Size
                        font.weight: Font.Medium
                        textFormat: Text.PlainText
                    }
                    TouchableOpacityButton {
                        id: learnLink
                        objectName: "learnAboutJellyfinLink"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 5
                        Layout.fillWidth: true
                        visible: vm.step === "serverEntry"
                        text: qsTr("New to Jellyfin? Click here to learn about the open-source media server.")
                        // The link brightens under the pointer instead of dimming.
                        opacity: pressed ? 0.7 : 1
                        onClicked: Qt.openUrlExternally("https://jellyfin.org")
                        contentItem: Text {
                            text: learnLink.text
                            color: learnLink.hovered || learnLink.visualFocus ? Theme.primary : Theme.secondary
                            font.pixelSize: Theme.captionSize
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }

                // Saved accounts, on the server step only.
                ColumnLayout {
                    objectName: "savedAccounts"
                    Layout.fillWidth: true
                    spacing: Theme.spacing
                    visible: vm.step === "serverEntry" && vm.savedAccounts.length > 0
                    Text {
                        text: qsTr("Saved Accounts").toUpperCase()
                        color: Theme.secondary
                        font.pixelSize: Theme.captionSize
                        textFormat: Text.PlainText
                    }
                    FieldCard {
                        Layout.fillWidth: true
                        contentItem: ColumnLayout {
                            spacing: 0
                            Repeater {
                                model: vm.savedAccounts
                                delegate: ColumnLayout {
                                    id: account
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    spacing: 0
                                    TouchableOpacityButton {
                                        objectName: "savedAccount_" + account.modelData.id
                                        Layout.fillWidth: true
                                        focusOffset: -2
                                        focusRadius: 8
                                        leftPadding: 12; rightPadding: 12; topPadding: 10; bottomPadding: 10
                                        onClicked: vm.signInWithSavedLogin(account.modelData.id)
                                        contentItem: RowLayout {
                                            spacing: Theme.spacingL
                                            Item {
                                                implicitWidth: 32; implicitHeight: 32
                                                Rectangle {
                                                    anchors.fill: parent
                                                    radius: 16
                                                    color: Theme.withOpacity("white", 0.08)
                                                    visible: avatar.status !== Image.Ready
                                                    SymbolImage {
                                                        anchors.centerIn: parent
                                                        name: "person.fill"
                                                        size: 14
                                                        color: Theme.secondary
                                                    }
                                                }
                                                Image {
                                                    id: avatar
                                                    anchors.fill: parent
                                                    source: account.modelData.avatarURL
                                                    // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                                                    sourceSize: Qt.size(64, 64) // qmllint disable type
                                                    fillMode: Image.PreserveAspectCrop
                                                    asynchronous: true
                                                    visible: false // drawn round by the shader below
                                                }
                                                ShaderEffect {
                                                    anchors.fill: parent
                                                    visible: avatar.status === Image.Ready
                                                    property variant source: avatar
                                                    property vector2d itemSize: Qt.vector2d(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
                                                    property vector2d cropScale: Qt.vector2d(1, 1)
                                                    property real radius: width / 2 * Screen.devicePixelRatio
                                                    fragmentShader: "qrc:/Lirra/components/shaders/roundedimage.frag.qsb"
                                                }
                                            }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: Theme.spacingXXS
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: account.modelData.name
                                                    color: "white"
                                                    font.pixelSize: Theme.bodySize
                                                    elide: Text.ElideRight
                                                    textFormat: Text.PlainText
                                                }
                                                Text {
                                                    Layout.fillWidth: true
                                                    text: account.modelData.serverURL
                                                    color: Theme.secondary
                                                    font.pixelSize: Theme.captionSize
                                                    elide: Text.ElideMiddle
                                                    textFormat: Text.PlainText
                                                }
                                            }
                                            Spinner {
                                                visible: vm.quickLoginLoadingId === account.modelData.id
                                                implicitWidth: 16; implicitHeight: 16
                                                color: "white"
                                            }
                                            SymbolImage {
                                                visible: vm.quickLoginLoadingId !== account.modelData.id
                                                name: "chevron.right"
                                                size: 12
                                                color: Theme.secondary
                                            }
                                        }
                                    }
                                    Rectangle {
                                        Layout.fillWidth: true
                                        implicitHeight: 1
                                        color: Theme.withOpacity("white", 0.1)
                                        visible: account.index < vm.savedAccounts.length - 1
                                    }
                                }
                            }
                        }
                    }
                }

                SignInSteps {
                    id: steps
                    Layout.fillWidth: true
                    vm: page.viewModel
                    onCustomHeadersRequested: page.showingCustomHeaders = true
                }
            }
        }
    }

    // ---- custom headers sheet ----
    CustomHeadersSheet {
        id: headersSheet
        objectName: "customHeadersSheet"
        presented: page.showingCustomHeaders
        onDismissed: page.showingCustomHeaders = false
        serverURL: vm.normalizedServerURL
        pageActive: page.showingCustomHeaders && vm.normalizedServerURL.length > 0
        onDone: page.showingCustomHeaders = false
    }
}
