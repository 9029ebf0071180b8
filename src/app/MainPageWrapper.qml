import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The signed-in root. It is rebuilt for every library, user and offline change (the window
// keys it by AppShell.sessionIdentity), so its UserContext is the session's own. Until the
// library pages arrive it shows who is signed in where.
Item {
    id: root
    objectName: "placeholderMainPage"

    readonly property var userContext: AppShell.userContext
    property bool showingServers: false

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 14

        LirraMark {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            height: 44
            width: implicitWidth
        }
        Text {
            objectName: "signedInUser"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Signed in as %1").arg(AppShell.userName)
            color: Theme.primary
            font.pixelSize: Theme.title2Size
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        FieldCard {
            Layout.fillWidth: true
            padding: 14
            contentItem: GridLayout {
                columns: 2
                columnSpacing: 14
                rowSpacing: 8
                Text { text: qsTr("Server"); color: Theme.secondary; font.pixelSize: Theme.bodySize; textFormat: Text.PlainText }
                Text {
                    objectName: "signedInServer"
                    Layout.fillWidth: true
                    text: AppShell.serverURL
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                }
                Text { text: qsTr("Library"); color: Theme.secondary; font.pixelSize: Theme.bodySize; textFormat: Text.PlainText }
                Text {
                    objectName: "signedInLibrary"
                    Layout.fillWidth: true
                    text: AppShell.libraryName.length > 0 ? AppShell.libraryName : AppShell.libraryId
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }
        Text {
            objectName: "offlineNotice"
            Layout.fillWidth: true
            visible: AppShell.isOfflineMode
            text: qsTr("The server did not answer, so Lirra is offline. Downloaded music stays available.")
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
        TouchableOpacityButton {
            objectName: "serversButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            iconName: "server.rack"
            text: qsTr("Servers…")
            foregroundColor: Theme.accent
            onClicked: root.showingServers = true
        }
    }

    Sheet {
        objectName: "serversSheet"
        presented: root.showingServers
        onDismissed: root.showingServers = false
        sheetWidth: 480
        sheetHeight: 340
        Loader {
            anchors.fill: parent
            active: root.showingServers
            sourceComponent: LoginConfigPage {
                onDone: root.showingServers = false
            }
        }
    }
}
