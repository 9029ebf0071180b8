import QtQuick
import Lirra

// Lyrics: the language lines are translated into, and whether lyrics come from the server.
SettingsTab {
    id: tab
    objectName: "lyricsSettings"

    SettingsSection {
        title: qsTr("Translation")

        SettingsPickerRow {
            objectName: "targetLanguageRow"
            first: true
            label: qsTr("Target Language")
            info: qsTr("Each lyric line is shown with its translation into this language, where a translation engine on this computer has the pair.")
            options: tab.viewModel ? tab.viewModel.languageOptions : []
            value: tab.settings ? tab.settings.lyricsTranslationLanguage : "none"
            onPicked: (v) => tab.settings.lyricsTranslationLanguage = v
        }
    }

    SettingsSection {
        title: qsTr("Sources")

        SettingsToggleRow {
            objectName: "serverSourceRow"
            first: true
            label: qsTr("Jellyfin Server")
            info: qsTr("Fetches lyrics from the server. Downloaded songs use their stored lyrics either way.")
            checked: tab.settings ? tab.settings.lyricsSourceServer : false
            onToggled: (on) => tab.settings.lyricsSourceServer = on
        }
    }
}
