import QtQuick
import QtQuick.Controls as C
import Lirra

// One track of a list, drawing its row of a TrackListModel. Variant One: the number column
// (the play/pause button under the pointer, the playing mark for the playing track); Two:
// artwork, no heart; Three: artwork and heart. Then the title and artists, the heart (under
// the pointer or when a favourite), the download mark and the duration. A double click plays
// or pauses; a secondary click asks for the menu. The row reports intents only
// (`tapped`, `favoriteClicked`, `menuRequested`); the list hands them to the model.
FocusScope {
    id: root

    enum Variant { One, Two, Three }

    required property int index
    required property string title
    required property string artistText
    required property int indexNumber
    required property string durationText
    required property url artworkUrl
    required property bool isFavorite
    required property int downloadMark
    required property bool isCurrent
    required property bool isPlaying

    property int variant: TrackRow.One
    // Drawn on the accent colour at 0.2 (fading in quickly, out slowly).
    property bool highlighted: false
    readonly property bool hovered: hover.hovered
    readonly property bool showsHeart: variant !== TrackRow.Two && (hovered || isFavorite)

    signal tapped()
    signal favoriteClicked()
    signal menuRequested(real x, real y)

    implicitHeight: Math.max(lead.height, texts.implicitHeight) + 24
    activeFocusOnTab: true
    onActiveFocusChanged: if (activeFocus && KeyboardFocus.shown) KeyboardFocus.reveal(root)
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onMenuPressed: root.menuRequested(40, root.height / 2)

    Rectangle {
        objectName: "rowHighlight"
        anchors.fill: parent
        radius: Theme.radiusXS
        color: Theme.withOpacity(Theme.accent, 0.2)
        opacity: root.highlighted ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: root.highlighted ? 200 : 800
                easing.type: root.highlighted ? Easing.InQuad : Easing.OutQuad
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusXS
        color: Theme.withOpacity(Theme.primary, 0.1)
        opacity: root.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 100; easing.type: Easing.InOutQuad } }
    }
    FocusRing {
        offset: 0
        radius: Theme.radiusXS
        shown: root.activeFocus
    }

    HoverHandler {
        id: hover
    }

    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            root.forceActiveFocus()
            if (mouse.button === Qt.RightButton)
                root.menuRequested(mouse.x, mouse.y)
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                root.tapped()
        }
    }

    Item {
        id: lead
        x: root.variant === TrackRow.One ? 0 : 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.variant === TrackRow.One ? 30 : 48
        height: root.variant === TrackRow.One ? 30 : 48

        // The Loaders build their items unbound, so each hands in what its item shows.
        Loader {
            id: artworkLoader
            anchors.fill: parent
            active: root.variant !== TrackRow.One
            sourceComponent: Artwork {
                pixelSize: 96
            }
            onLoaded: (artworkLoader.item as Artwork).source = Qt.binding(() => root.artworkUrl)
        }

        Loader {
            id: playButtonLoader
            anchors.centerIn: parent
            active: root.variant === TrackRow.One && root.hovered
            sourceComponent: IconButton {
                objectName: "rowPlayButton"
                symbolSize: 16
            }
            onLoaded: {
                const button = playButtonLoader.item as IconButton
                button.symbol = Qt.binding(() => root.isPlaying ? "pause.fill" : "play.fill")
                button.clicked.connect(root.tapped)
            }
        }
        Loader {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -4
            active: root.variant === TrackRow.One && !root.hovered && root.isPlaying
            sourceComponent: PlayingAnimation {
                objectName: "playingMark"
                scale: 0.7
            }
        }
        Text {
            objectName: "trackNumber"
            anchors.centerIn: parent
            visible: root.variant === TrackRow.One && !root.hovered && !root.isPlaying
            text: root.indexNumber
            color: Theme.secondary
            font.pixelSize: Theme.bodySize
            textFormat: Text.PlainText
        }
    }

    Column {
        id: texts
        anchors.left: lead.right
        anchors.leftMargin: Theme.spacing
        anchors.right: trailing.left
        anchors.rightMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            objectName: "trackTitle"
            width: parent.width
            text: root.title
            color: root.isCurrent ? Theme.accent : Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            objectName: "trackArtists"
            width: parent.width
            text: root.artistText
            color: Theme.secondary
            font.pixelSize: Theme.subheadlineSize
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing

        Item {
            width: 30
            height: 20
            visible: root.variant !== TrackRow.Two
            Loader {
                id: heartLoader
                anchors.centerIn: parent
                active: root.showsHeart
                sourceComponent: IconButton {
                    objectName: "rowHeart"
                    symbol: "heart.fill"
                    symbolSize: 16
                }
                onLoaded: {
                    const heart = heartLoader.item as IconButton
                    heart.tint = Qt.binding(() => root.isFavorite ? Theme.destructive : Theme.primary)
                    heart.clicked.connect(root.favoriteClicked)
                }
            }
        }
        Item {
            width: 16
            height: 20
            Loader {
                anchors.centerIn: parent
                active: root.downloadMark !== TrackListModel.NoMark
                sourceComponent: root.downloadMark === TrackListModel.Downloading ? spinner
                               : root.downloadMark === TrackListModel.Failed ? failedMark : completedMark
            }
        }
        Text {
            objectName: "trackDuration"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(implicitWidth, 36)
            horizontalAlignment: Text.AlignRight
            text: root.durationText
            color: Theme.secondary
            font.pixelSize: 12
            textFormat: Text.PlainText
        }
    }

    Component {
        id: spinner
        C.BusyIndicator {
            objectName: "downloadSpinner"
            width: 20
            height: 20
            // The style's padding would leave a speck of 8 points; the spinner fills its box.
            padding: 0
            scale: 0.7
            running: true
            palette.dark: Theme.secondary
        }
    }
    Component {
        id: failedMark
        SymbolImage {
            objectName: "downloadFailed"
            name: "exclamationmark.circle.fill"
            size: 12
            color: Theme.destructive
        }
    }
    Component {
        id: completedMark
        SymbolImage {
            objectName: "downloadCompleted"
            name: "arrow.down.circle.fill"
            size: 12
            color: Theme.secondary
        }
    }
}
