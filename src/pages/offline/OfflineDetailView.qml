import QtQuick
import QtQuick.Layouts
import Lirra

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
        // The view builds its header unbound: the header is handed the view model and its
        // width when it is made.
        header: OfflineDetailHeader {}
        onHeaderItemChanged: {
            const header = headerItem as OfflineDetailHeader
            if (!header)
                return
            header.width = Qt.binding(() => list.width)
            header.viewModel = Qt.binding(() => root.viewModel)
        }
        // Room for the floating bar under the footer.
        bottomMargin: LayoutEnvironment.nowPlayingBarInset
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
