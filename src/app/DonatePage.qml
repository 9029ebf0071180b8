import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// "Support the App": a 400 by 600 sheet page with the title, and below it, scrolling, the
// application's icon with a short message, a divider and the Ethereum block (the QR code of
// "ethereum:" + the wallet address, the address as selectable text and Copy Address). A QR code
// that cannot be made leaves the block without it. The page makes no payment and has no close
// control of its own.
Item {
    id: page
    objectName: "donatePage"

    readonly property DonatePageViewModel viewModel: vm

    implicitWidth: 400
    implicitHeight: 600

    DonatePageViewModel { id: vm }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: Theme.spacingXL

        Text {
            objectName: "donateTitle"
            text: qsTr("Support the App")
            font.pixelSize: Theme.titleSize
            font.weight: Font.Bold
            color: Theme.primary
            textFormat: Text.PlainText
        }

        C.ScrollView {
            id: scroll
            objectName: "donateScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            C.ScrollBar.vertical.policy: C.ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: Theme.spacing

                ColumnLayout {
                    objectName: "donateHeader"
                    Layout.fillWidth: true
                    spacing: Theme.spacing
                    Item {
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        Image {
                            id: appIcon
                            objectName: "donateIcon"
                            anchors.fill: parent
                            source: "qrc:/Lirra/app/icons/lirra.svg"
                            // Qt 6.4's qmllint rejects the size the engine converts for sourceSize (QSizeF to QSize).
                            sourceSize: Qt.size(96, 96) // qmllint disable type
                            fillMode: Image.PreserveAspectCrop
                        }
                    }
                    Text {
                        objectName: "donateMessage"
                        Layout.fillWidth: true
                        text: qsTr("Lirra is made in spare time and is free to use. If it plays a part in your day, a donation helps keep it growing.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.bodySize
                        color: Theme.primary
                        lineHeight: 1.15
                        textFormat: Text.PlainText
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    height: 1
                    color: Theme.separator
                }

                ColumnLayout {
                    objectName: "ethereumDonation"
                    Layout.fillWidth: true
                    spacing: Theme.spacingL

                    Text {
                        objectName: "ethereumHeading"
                        text: qsTr("Donate with Ethereum")
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        color: Theme.primary
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        objectName: "qrCodeBlock"
                        visible: qrCode.valid
                        Layout.preferredWidth: 160 + 16
                        Layout.preferredHeight: 160 + 16
                        radius: Theme.radiusXS
                        color: "white"
                        QrCodeItem {
                            id: qrCode
                            objectName: "qrCode"
                            anchors.fill: parent
                            anchors.margins: 8
                            payload: vm.qrPayload
                        }
                    }
                    TextEdit {
                        objectName: "walletAddress"
                        Layout.fillWidth: true
                        text: vm.walletAddress
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        wrapMode: TextEdit.WrapAnywhere
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: Theme.primary
                        selectionColor: Theme.accent
                        textFormat: TextEdit.PlainText
                    }
                    SheetButton {
                        objectName: "copyAddressButton"
                        text: vm.copied ? qsTr("Copied") : qsTr("Copy Address")
                        onClicked: vm.copyAddress()
                    }
                }
            }
        }
    }
}
