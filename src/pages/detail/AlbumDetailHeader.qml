pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The album page's header: the artwork, the title, the album artist as a link, the first genre
// as a link and the year, Play and Shuffle.
Column {
    id: header
    // The page hands its view model in: beside the list at once, through the list's headerItem
    // in the narrow layout (after the header is made, so the bindings below allow none yet).
    property AlbumDetailPageViewModel viewModel
    readonly property url artworkUrl: viewModel ? viewModel.artworkUrl : ""
    readonly property string title: viewModel ? viewModel.title : ""
    readonly property bool hasArtistLink: viewModel ? viewModel.hasArtistLink : false
    readonly property string artistText: viewModel ? viewModel.artistText : ""
    readonly property string genreText: viewModel ? viewModel.genreText : ""
    readonly property string yearText: viewModel ? viewModel.yearText : ""
    spacing: Theme.spacing

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 200
        height: 200
        // The shadow: black at 0.33, 4 points around, no offset.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.margins: -(index + 1)
                radius: 4 + index + 1
                color: Qt.rgba(0, 0, 0, 0.33 / 4)
            }
        }
        Artwork {
            objectName: "albumArtwork"
            anchors.fill: parent
            source: header.artworkUrl
            pixelSize: 400
            radius: Theme.radiusXS
        }
    }

    Column {
        width: parent.width
        spacing: Theme.spacingXS

        Text {
            objectName: "albumTitle"
            width: parent.width
            text: header.title
            color: Theme.primary
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        TouchableOpacityButton {
            objectName: "albumArtistLink"
            visible: header.hasArtistLink
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            text: header.artistText
            foregroundColor: Theme.primary
            font.pixelSize: Theme.subheadlineSize
            onClicked: header.viewModel.openArtist()
        }
        Text {
            objectName: "albumArtistText"
            visible: !header.hasArtistLink
            width: parent.width
            text: header.artistText
            color: Theme.secondary
            font.pixelSize: Theme.subheadlineSize
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spacingXS
            opacity: 0.6
            visible: header.genreText.length > 0 || header.yearText.length > 0

            TouchableOpacityButton {
                objectName: "albumGenreLink"
                visible: header.genreText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: header.genreText
                foregroundColor: Theme.primary
                font.pixelSize: Theme.subheadlineSize
                onClicked: header.viewModel.openGenre()
            }
            Text {
                objectName: "albumDetailsDot"
                visible: header.genreText.length > 0 && header.yearText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "\u00b7"
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                textFormat: Text.PlainText
            }
            Text {
                objectName: "albumYear"
                visible: header.yearText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: header.yearText
                color: Theme.secondary
                font.pixelSize: Theme.subheadlineSize
                textFormat: Text.PlainText
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spacing
        ActionButton {
            objectName: "albumPlayButton"
            iconName: "play.fill"
            text: qsTr("Play")
            onClicked: header.viewModel.playAll()
        }
        ActionButton {
            objectName: "albumShuffleButton"
            iconName: "shuffle"
            text: qsTr("Shuffle")
            onClicked: header.viewModel.shuffleAll()
        }
    }

    // Medium weight, 8 above and below, 12 at the sides, on the faint fill, rounded by 8.
    component ActionButton: TouchableOpacitySolidButton {
        font.weight: Font.Medium
        font.pixelSize: Theme.bodySize
        topPadding: 8
        bottomPadding: 8
        leftPadding: 12
        rightPadding: 12
        focusRadius: 10
        background: Rectangle {
            radius: Theme.radiusM
            color: Theme.withOpacity(Theme.primary, 0.1)
        }
    }
}
