import QtQuick
import QtQuick.Layouts
import Lirra

// The head of an offline album or playlist: the artwork, the names, Play and Shuffle.
Item {
    id: root

    // Handed in by the page once the view has made the header.
    property OfflineDetailViewModel viewModel
    height: headerRow.implicitHeight + 40

    RowLayout {
        id: headerRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 20
        spacing: Theme.spacingXL

        Artwork {
            objectName: "offlineArtwork"
            Layout.preferredWidth: 180
            Layout.preferredHeight: 180
            source: root.viewModel ? root.viewModel.artworkUrl : ""
            pixelSize: 360
            radius: Theme.radiusM
            backdrop: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            spacing: Theme.spacingXS
            Text {
                objectName: "offlineTitle"
                Layout.fillWidth: true
                text: root.viewModel ? root.viewModel.title : ""
                color: Theme.primary
                font.pixelSize: Theme.title2Size
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "offlineSubtitle"
                Layout.fillWidth: true
                text: root.viewModel ? root.viewModel.subtitle : ""
                color: Theme.accent
                font.pixelSize: Theme.title3Size
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "offlineDetail"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.viewModel ? root.viewModel.detailText : ""
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            RowLayout {
                Layout.topMargin: 10
                spacing: Theme.spacingM
                TouchableOpacityButton {
                    objectName: "offlinePlayButton"
                    enabled: root.viewModel ? root.viewModel.canPlay : false
                    opacity: enabled ? 1 : 0.4
                    text: qsTr("Play")
                    iconName: "play.fill"
                    foregroundColor: "white"
                    backgroundOpacity: 0
                    padding: 8
                    leftPadding: 16
                    rightPadding: 16
                    background: Rectangle { radius: 8; color: Theme.accent }
                    onClicked: if (root.viewModel) root.viewModel.play()
                }
                TouchableOpacitySolidButton {
                    objectName: "offlineShuffleButton"
                    enabled: root.viewModel ? root.viewModel.canPlay : false
                    opacity: enabled ? 1 : 0.4
                    text: qsTr("Shuffle")
                    iconName: "shuffle"
                    padding: 8
                    leftPadding: 16
                    rightPadding: 16
                    onClicked: if (root.viewModel) root.viewModel.shuffle()
                }
            }
        }
    }
}
