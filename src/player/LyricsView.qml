import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The lyrics panel: timed lines that light up as the song reaches them and stay in the middle
// while auto-scroll is on (a click on one plays from there), plain lyrics as text, or the empty
// state. A translation, when set, stands in a smaller line under each line; when there is none
// the panel says why. Everything comes from LyricsViewModel.
Item {
    id: root
    objectName: "lyricsView"

    property UserContext userContext: AppShell.userContext
    readonly property LyricsViewModel model: lyrics
    readonly property ListView view: list

    LyricsViewModel {
        id: lyrics
        userContext: root.userContext
        active: root.visible && root.Window.window !== null
    }

    ListView {
        id: list
        objectName: "lyricsList"
        anchors.fill: parent
        anchors.bottomMargin: statusRow.height
        visible: lyrics.count > 0
        clip: true
        model: lyrics
        spacing: 14
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        // Auto-scroll keeps the current line in the middle; without it the list stays where the
        // reader put it.
        currentIndex: lyrics.scrollTarget
        highlightRangeMode: lyrics.autoScroll && lyrics.isSynced ? ListView.ApplyRange : ListView.NoHighlightRange
        preferredHighlightBegin: height / 2 - 40
        preferredHighlightEnd: height / 2 + 40
        highlightMoveDuration: 350
        highlightFollowsCurrentItem: true
        // The view builds these unbound; their sizes are handed in below.
        header: Item {}
        footer: Item {}
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }
        Binding {
            target: list.headerItem
            property: "width"
            value: list.width
        }
        Binding {
            target: list.headerItem
            property: "height"
            value: lyrics.isSynced ? list.height / 2 - 40 : 24
        }
        Binding {
            target: list.footerItem
            property: "width"
            value: list.width
        }
        Binding {
            target: list.footerItem
            property: "height"
            value: lyrics.isSynced ? list.height / 2 : 24
        }

        delegate: Item {
            id: line
            required property int index
            required property string text
            required property string translation
            required property bool timed
            // The list's model is the view model (the delegate is unbound, like the header).
            readonly property LyricsViewModel viewModel: ListView.view.model
            readonly property bool isCurrent: timed && index === line.viewModel.currentIndex
            readonly property bool isPast: timed && index < line.viewModel.currentIndex

            objectName: "lyricLine:" + index
            width: ListView.view.width
            implicitHeight: lineColumn.implicitHeight + 8

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                radius: Theme.radiusM
                color: Theme.withOpacity(Theme.primary, lineArea.containsMouse && line.timed ? 0.06 : 0)
            }
            Column {
                id: lineColumn
                x: 24
                width: parent.width - 48
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Text {
                    width: parent.width
                    text: line.text.length > 0 ? line.text : "\u266A"
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.pixelSize: line.timed ? 24 : 18
                    font.weight: line.timed ? Font.Bold : Font.Medium
                    color: !line.timed || line.isCurrent ? Theme.primary
                           : (line.isPast ? Theme.tertiary : Theme.secondary)
                    opacity: !line.timed || line.isCurrent ? 1 : 0.75
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                Text {
                    objectName: "lyricTranslation:" + line.index
                    width: parent.width
                    visible: line.translation.length > 0
                    text: line.translation
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.pixelSize: line.timed ? 16 : 14
                    font.italic: true
                    color: line.isCurrent ? Theme.secondary : Theme.tertiary
                }
            }
            MouseArea {
                id: lineArea
                anchors.fill: parent
                hoverEnabled: line.timed
                enabled: line.timed
                cursorShape: line.timed ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: line.viewModel.seekToLine(line.index)
            }
        }
    }

    // Loading, nothing playing, or no lyrics.
    ColumnLayout {
        objectName: "lyricsEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: lyrics.count === 0
        spacing: Theme.spacingM
        C.BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: lyrics.state === "loading"
            running: visible
            implicitWidth: 32
            implicitHeight: 32
        }
        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            visible: lyrics.state !== "loading"
            name: "quote.bubble"
            size: 34
            color: Theme.tertiary
        }
        Text {
            objectName: "lyricsEmptyTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: lyrics.emptyTitle
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "lyricsEmptyDetail"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: lyrics.emptyDetail
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    // The translation's state and the auto-scroll button.
    RowLayout {
        id: statusRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 12
        height: 44
        spacing: Theme.spacing
        visible: lyrics.count > 0

        C.BusyIndicator {
            visible: lyrics.translating
            running: visible
            implicitWidth: 16
            implicitHeight: 16
        }
        Text {
            objectName: "translationMessage"
            Layout.fillWidth: true
            text: lyrics.translating ? qsTr("Translating\u2026") : lyrics.translationMessage
            font.pixelSize: Theme.footnoteSize
            color: Theme.secondary
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        PlayerButton {
            objectName: "autoScrollButton"
            visible: lyrics.isSynced
            frameSize: 32
            symbol: "arrow.up.arrow.down"
            symbolSize: 14
            secondary: !lyrics.autoScroll
            symbolColor: lyrics.autoScroll ? Theme.accent : Theme.primary
            help: lyrics.autoScroll ? qsTr("Auto-Scroll Is On") : qsTr("Auto-Scroll Is Off")
            onClicked: lyrics.toggleAutoScroll()
        }
    }
}
