pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lirra

// Every shared component on one page, for looking at them (and for screenshots).
Rectangle {
    id: root
    objectName: "componentGallery"
    color: Theme.windowBackground
    implicitWidth: 1400
    implicitHeight: 900

    property bool popoverOpen: false

    component Heading: Text {
        color: Theme.secondary
        font.pixelSize: Theme.captionSize
        font.capitalization: Font.AllUppercase
        font.weight: Font.DemiBold
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 32

        // Left column: sign-in style pieces.
        ColumnLayout {
            Layout.preferredWidth: 380
            Layout.alignment: Qt.AlignTop
            spacing: Theme.padding

            LirraMark {
                height: 56
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                Layout.bottomMargin: 12
            }

            Heading { text: "Text fields" }
            ColumnLayout {
                spacing: Theme.spacingXS
                Layout.fillWidth: true
                Text { text: "Server URL"; color: Theme.primary; font.pixelSize: Theme.bodySize; font.weight: Font.Medium }
                ModernTextField { Layout.fillWidth: true; placeholder: "https://jellyfin.example.com" }
            }
            ModernTextField { Layout.fillWidth: true; placeholder: "Username"; iconName: "person.fill"; text: "alice" }
            ModernSecureField { Layout.fillWidth: true; placeholder: "Password"; iconName: "key.fill"; text: "hunter2" }
            ModernSecureField { Layout.fillWidth: true; placeholder: "Password"; text: "hunter2"; showPassword: true }

            Heading { text: "Cards" }
            FieldCard {
                Layout.fillWidth: true
                padding: 12
                contentItem: RowLayout {
                    spacing: Theme.spacing
                    SymbolImage { name: "server.rack"; size: 20; color: Theme.secondary; Layout.preferredWidth: 32 }
                    ColumnLayout {
                        spacing: Theme.spacingXXS
                        Text { text: "Home Server"; color: Theme.primary; font.pixelSize: Theme.bodySize; font.weight: Font.DemiBold; textFormat: Text.PlainText }
                        Text { text: "Version 10.9.11"; color: Theme.secondary; font.pixelSize: Theme.captionSize; textFormat: Text.PlainText }
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            Repeater {
                model: [{ icon: "qrcode", title: "Quick Connect" }, { icon: "person.fill", title: "Username & Password" }]
                FieldCard {
                    id: choice
                    required property var modelData
                    Layout.fillWidth: true
                    padding: 12
                    contentItem: RowLayout {
                        SymbolImage { name: choice.modelData.icon; size: 15; Layout.preferredWidth: 24 }
                        Text { text: choice.modelData.title; color: Theme.primary; font.pixelSize: Theme.bodySize }
                        Item { Layout.fillWidth: true }
                        SymbolImage { name: "chevron.right"; size: 12; color: Theme.secondary }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 38
                radius: Theme.radiusL
                color: "white"
                Row {
                    anchors.centerIn: parent
                    spacing: Theme.spacing
                    SymbolImage { name: "arrow.right"; size: 14; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "Continue"; color: "black"; font.pixelSize: 14; font.weight: Font.DemiBold; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }

        // Middle column: buttons, info, placeholders.
        ColumnLayout {
            Layout.preferredWidth: 360
            Layout.alignment: Qt.AlignTop
            spacing: 14

            Heading { text: "Buttons" }
            RowLayout {
                spacing: Theme.spacingL
                TouchableOpacityButton { iconName: "play.fill"; text: "Plain"; foregroundColor: Theme.accent }
                TouchableOpacitySolidButton {
                    iconName: "play.fill"; text: "Play"; padding: 8; leftPadding: 14; rightPadding: 14
                    background: Rectangle { radius: 8; color: Theme.withOpacity(Theme.primary, 0.1) }
                }
                TouchableOpacityOverlayButton {
                    iconName: "shuffle"; text: "Shuffle"; padding: 8; leftPadding: 14; rightPadding: 14
                    background: Rectangle { radius: 8; color: Theme.withOpacity(Theme.primary, 0.2) }
                }
            }
            RowLayout {
                spacing: Theme.padding
                Text { text: "Effects:"; color: Theme.secondary; font.pixelSize: Theme.bodySize }
                SymbolImage { name: "heart.fill"; size: 18; color: Theme.accent; DefaultButtonEffect {} }
                SymbolImage { id: gear; name: "gearshape"; size: 18; SecondaryButtonEffect { colorTarget: gear } }
                Text { text: "Hover me"; color: Theme.primary; font.pixelSize: Theme.bodySize; TouchableOpacityModifier {} }
            }
            RowLayout {
                spacing: Theme.spacing
                Text { text: "Lyrics auto-scroll"; color: Theme.primary; font.pixelSize: Theme.bodySize }
                InfoButton {
                    text: "Scrolls the lyrics with the song. Turn it off to read at your own pace; a long explanation wraps inside the popover and it grows in height."
                    popoverPresented: root.popoverOpen
                }
            }
            Item { implicitHeight: 110; Layout.fillWidth: true }

            Heading { text: "Artwork placeholders" }
            RowLayout {
                spacing: Theme.spacingL
                ImagePlaceholder { implicitWidth: 200; implicitHeight: 100; radius: 8 }
                ImagePlaceholder { implicitWidth: 80; implicitHeight: 80; radius: 6 }
                ImagePlaceholder { implicitWidth: 32; implicitHeight: 32; radius: 16 }
            }

            Heading { text: "Accent colours" }
            Row {
                spacing: Theme.spacingM
                Repeater {
                    model: Theme.accentNames
                    Rectangle {
                        required property string modelData
                        width: 22; height: 22; radius: 11
                        color: Theme.accentColorFor(modelData)
                        border.width: modelData === Theme.accentName ? 2 : 0
                        border.color: "white"
                    }
                }
            }

            Heading { text: "Times" }
            Text {
                color: Theme.primary
                font.pixelSize: Theme.bodySize
                font.family: "DejaVu Sans Mono"
                // Qt 6.4's qmllint knows no array methods on a list property.
                text: [0, 59.9, 61, 3725, -3, -65].map(t => Utils.formatTime(t)).join("   ") // qmllint disable type
            }
        }

        // Right column: the symbol table.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacingM
            Heading { text: "Symbols" }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingS
                Repeater {
                    model: ["play.fill", "pause.fill", "backward.fill", "forward.fill", "shuffle", "repeat", "repeat.1",
                            "heart", "heart.fill", "heart.slash.fill", "music.note", "music.note.list", "music.note.house",
                            "square.stack", "square.grid.2x2", "magnifyingglass", "list.bullet", "list.bullet.rectangle",
                            "guitars", "wifi.slash", "person.fill", "person.crop.circle", "music.mic", "hands.clap",
                            "clock.arrow.circlepath", "quote.bubble", "minus.circle", "macwindow", "infinity", "gearshape",
                            "exclamationmark.circle.fill", "dot.radiowaves.left.and.right", "checkmark", "arrow.up.arrow.down",
                            "arrow.up", "arrow.right", "arrow.down.circle", "arrow.down.circle.fill", "arrow.down.to.line",
                            "arrow.clockwise", "chevron.left", "chevron.right", "eye.fill", "eye.slash.fill", "info.circle",
                            "server.rack", "qrcode", "key.fill", "xmark", "ellipsis", "trash", "plus",
                            "line.3.horizontal.decrease", "play.circle.fill", "speaker.slash.fill", "speaker.wave.1.fill",
                            "speaker.wave.2.fill", "speaker.wave.3.fill", "text.badge.plus",
                            "text.line.first.and.arrowtriangle.forward", "text.line.last.and.arrowtriangle.forward",
                            "house", "no.such.symbol"]
                    Rectangle {
                        required property string modelData
                        width: 96; height: 62; radius: 6
                        color: Theme.fieldFill
                        SymbolImage { anchors.horizontalCenter: parent.horizontalCenter; y: 8; name: parent.modelData; size: 18 }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom; anchors.bottomMargin: 5
                            width: parent.width - 6
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideMiddle
                            text: parent.modelData
                            color: Theme.secondary
                            font.pixelSize: 9
                        }
                    }
                }
            }
        }
    }
}
