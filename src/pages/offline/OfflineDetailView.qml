import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// Its inline components reach the file's ids through their context (see src/.qmllint.ini).
// qmllint disable unqualified

// The body of the offline album and playlist pages over their view model: the artwork, the
// names, Play and Shuffle, and the track rows (a row whose file is gone reads "Not
// downloaded"). Removing a row's download asks first.
FocusScope {
    id: root

    required property OfflineDetailViewModel viewModel
    // Two: artwork and no heart (a favourite mark would ask the server).
    property int rowVariant: TrackRow.Two

    TrackList {
        id: list
        objectName: "offlineTrackList"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        tracks: root.viewModel.tracks
        variant: root.rowVariant
        focus: true
        visible: !root.viewModel.isEmpty
        header: headerComponent
        // Room for the floating bar under the footer.
        bottomMargin: LayoutEnvironment.nowPlayingBarInset
    }

    Component {
        id: headerComponent
        Item {
            width: list.width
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
                    source: root.viewModel.artworkUrl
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
                        text: root.viewModel.title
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
                        text: root.viewModel.subtitle
                        color: Theme.accent
                        font.pixelSize: Theme.title3Size
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "offlineDetail"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: root.viewModel.detailText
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
                            enabled: root.viewModel.canPlay
                            opacity: enabled ? 1 : 0.4
                            text: qsTr("Play")
                            iconName: "play.fill"
                            foregroundColor: "white"
                            backgroundOpacity: 0
                            padding: 8
                            leftPadding: 16
                            rightPadding: 16
                            background: Rectangle { radius: 8; color: Theme.accent }
                            onClicked: root.viewModel.play()
                        }
                        TouchableOpacitySolidButton {
                            objectName: "offlineShuffleButton"
                            enabled: root.viewModel.canPlay
                            opacity: enabled ? 1 : 0.4
                            text: qsTr("Shuffle")
                            iconName: "shuffle"
                            padding: 8
                            leftPadding: 16
                            rightPadding: 16
                            onClicked: root.viewModel.shuffle()
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "offlineEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        visible: root.viewModel.isEmpty
        spacing: Theme.spacingM
        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: "arrow.down.circle"
            size: 40
            color: Theme.tertiary
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Nothing of this is downloaded any more.")
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
            textFormat: Text.PlainText
        }
    }

    ConfirmDialog {
        id: removeDialog
        objectName: "removeConfirmation"
        property string trackId
        title: qsTr("Remove Download")
        onAccepted: root.viewModel.tracks.removeConfirmed(trackId)
    }
    Connections {
        target: root.viewModel.tracks
        function onRemovalRequested(trackId, question) {
            removeDialog.trackId = trackId
            removeDialog.text = question
            removeDialog.open()
        }
    }
}
