import QtQuick
import QtQuick.Layouts
import Lirra

// One row of the queue panel: artwork, title, artist and album, length; the entry playing now
// is marked, chosen rows are highlighted, up-next rows carry a drag handle. The row only
// reports intents; the panel turns them into calls on the queue.
Item {
    id: root

    required property int index
    required property string entryId
    required property string title
    required property string artist
    required property string album
    required property string durationText
    required property bool isNowPlaying
    required property bool isCurrentTrack
    required property bool selected
    required property url artworkUrl
    property bool current: false
    property bool playing: false
    readonly property alias handle: dragHandle

    signal activated()
    signal toggleSelection()
    signal contextMenuRequested(real x, real y)
    // A drag by the handle: where the pointer is, in scene coordinates, and its end.
    signal dragMoved(real sceneY)
    signal dragFinished()

    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: Theme.radiusS
        color: root.selected ? Theme.withOpacity(Theme.accent, 0.35)
                             : (hover.hovered ? Theme.withOpacity(Theme.primary, 0.06) : "transparent")
        border.width: root.current && root.ListView.view && root.ListView.view.activeFocus ? 1 : 0
        border.color: Theme.accent
    }

    HoverHandler { id: hover }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                root.contextMenuRequested(mouse.x, mouse.y)
            else if (mouse.modifiers & (Qt.ControlModifier | Qt.MetaModifier))
                root.toggleSelection()
            else
                root.activated()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: Theme.spacingM

        Item {
            id: art
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            // Square corners: a rounded mask is a layer per row, too dear in a long list.
            Artwork {
                anchors.fill: parent
                source: root.artworkUrl
                pixelSize: 64
                radius: 0
            }
            // The entry playing now: a note over its artwork (not its repeats further down).
            Rectangle {
                anchors.fill: parent
                visible: root.isNowPlaying
                color: Qt.rgba(0, 0, 0, 0.45)
                SymbolImage {
                    anchors.centerIn: parent
                    name: root.playing ? "speaker.wave.2.fill" : "pause.fill"
                    size: 13
                    color: Theme.accent
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: 13
                font.weight: root.isNowPlaying ? Font.DemiBold : Font.Normal
                color: root.isNowPlaying ? Theme.accent : Theme.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: root.artist + " \u2014 " + root.album
                font.pixelSize: 11
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }

        Text {
            text: root.durationText
            font.pixelSize: 11
            color: Theme.secondary
            textFormat: Text.PlainText
        }

        DragHandle {
            id: dragHandle
            // Keeps its room on the Now Playing row too, so the lengths line up.
            opacity: root.isNowPlaying ? 0 : 1
            enabled: !root.isNowPlaying
            Layout.preferredWidth: 22
            Layout.preferredHeight: 30
            onMoved: (sceneY) => root.dragMoved(sceneY)
            onFinished: root.dragFinished()
        }
    }
}
