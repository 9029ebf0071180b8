import QtQuick
import Lirra

// Offline: the download quality, syncing favourites, and the store's space with removing every
// download after a question.
SettingsTab {
    id: tab
    objectName: "offlineSettings"

    hasOpenSheet: confirm.opened
    function closeSheet() { confirm.close() }

    Component.onCompleted: if (viewModel) viewModel.refreshUsage()

    SettingsSection {
        title: qsTr("Downloads")

        SettingsPickerRow {
            objectName: "downloadQualityRow"
            first: true
            label: qsTr("Download Quality")
            info: qsTr("Original keeps the server's file; a transcoded download is smaller and plays on every device.")
            options: tab.viewModel ? tab.viewModel.downloadQualityOptions : []
            value: tab.settings ? tab.settings.offlineDownloadQuality : ""
            onPicked: (v) => tab.settings.offlineDownloadQuality = v
        }
        SettingsToggleRow {
            objectName: "syncTracksRow"
            label: qsTr("Sync Tracks")
            info: qsTr("A song you mark as a favourite is downloaded too.")
            checked: tab.settings ? tab.settings.autoDownloadFavoritedTrack : false
            onToggled: (on) => tab.settings.autoDownloadFavoritedTrack = on
        }
        SettingsToggleRow {
            objectName: "syncAlbumsRow"
            label: qsTr("Sync Albums")
            info: qsTr("An album you mark as a favourite is downloaded too.")
            checked: tab.settings ? tab.settings.autoDownloadFavoritedAlbum : false
            onToggled: (on) => tab.settings.autoDownloadFavoritedAlbum = on
        }
    }

    SettingsSection {
        title: qsTr("Storage")
        footnote: tab.viewModel && tab.viewModel.removalMessage.length > 0 ? tab.viewModel.removalMessage : ""

        SettingsRow {
            first: true
            label: qsTr("Tracks")
            control: UsageText { objectName: "trackBytes"; text: tab.viewModel ? tab.viewModel.trackBytesText : "" }
        }
        SettingsRow {
            label: qsTr("Artwork")
            control: UsageText { objectName: "artworkBytes"; text: tab.viewModel ? tab.viewModel.artworkBytesText : "" }
        }
        SettingsRow {
            label: qsTr("Metadata and Lyrics")
            control: UsageText { objectName: "metadataBytes"; text: tab.viewModel ? tab.viewModel.metadataBytesText : "" }
        }
        SettingsRow {
            label: qsTr("Remove All Downloads")
            control: SheetButton {
                objectName: "removeAllButton"
                text: qsTr("Remove All…")
                enabled: tab.viewModel && tab.viewModel.isSignedIn
                onClicked: confirm.open()
            }
        }
    }

    ConfirmDialog {
        id: confirm
        objectName: "removeAllConfirmation"
        title: qsTr("Remove All Downloads")
        text: qsTr("Every downloaded song, its artwork and its lyrics will be removed from this computer.")
        onAccepted: tab.viewModel.removeAllDownloads()
    }

    component UsageText: Text {
        color: Theme.secondary
        font.pixelSize: Theme.bodySize
        textFormat: Text.PlainText
    }
}
