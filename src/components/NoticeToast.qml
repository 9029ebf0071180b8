import QtQuick
import Lirra

// The session's notices over the bottom of the content: the latest notice, shown for a few
// seconds (longer for long texts) or until closed; a failure in red, news of what was done
// (a removal) in the neutral look.
Item {
    id: root

    property alias userContext: feed.userContext
    property string text
    property bool failure: true

    implicitHeight: panel.height
    visible: panel.opacity > 0

    NoticeFeed {
        id: feed
        onPosted: message => {
            root.text = message
            root.failure = feed.latestIsFailure
            panel.opacity = 1
            hideTimer.interval = Math.min(12000, 4000 + message.length * 40)
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        onTriggered: panel.opacity = 0
    }

    Rectangle {
        id: panel
        objectName: "noticePanel"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, message.implicitWidth + 64 + (signIn.visible ? signIn.implicitWidth + 8 : 0))
        height: message.height + 20
        radius: Theme.radiusL
        color: root.failure ? "#3a2a2a" : Theme.controlBackground
        border.width: 1
        border.color: root.failure ? Theme.withOpacity(Theme.destructive, 0.5) : Theme.fieldBorder
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        SymbolImage {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.failure ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
            size: 13
            color: root.failure ? Theme.destructive : Theme.accent
        }
        Text {
            id: message
            objectName: "noticeText"
            anchors.left: icon.right
            anchors.leftMargin: 8
            anchors.right: signIn.visible ? signIn.left : close.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        // The server no longer accepts the sign-in: the sign-in page, filled in with the account.
        SheetButton {
            id: signIn
            objectName: "noticeSignInButton"
            anchors.right: close.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: feed.latestOffersSignIn
            prominent: true
            text: qsTr("Sign In Again…")
            onClicked: {
                panel.opacity = 0
                if (AppShell.context)
                    AppShell.context.signInAgain()
            }
        }
        IconButton {
            id: close
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark"
            symbolSize: 11
            tint: Theme.secondary
            onClicked: panel.opacity = 0
        }
    }
}
