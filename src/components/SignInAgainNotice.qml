import QtQuick
import Lirra

// Shown where a load failed because the server no longer accepts the session's sign-in: says
// so and offers the sign-in page, filled in with the account (the downloads stay).
Row {
    id: root
    objectName: "signInAgainNotice"

    spacing: Theme.spacing

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: "exclamationmark.triangle.fill"
        size: 13
        color: Theme.destructive
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("The server no longer accepts this sign-in.")
        color: Theme.primary
        font.pixelSize: Theme.bodySize
        textFormat: Text.PlainText
    }
    SheetButton {
        objectName: "signInAgainButton"
        anchors.verticalCenter: parent.verticalCenter
        prominent: true
        text: qsTr("Sign In Again…")
        onClicked: if (AppShell.context) AppShell.context.signInAgain()
    }
}
