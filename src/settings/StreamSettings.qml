import QtQuick
import Lirra

// Stream: when to transcode and at which bit rates, and loudness normalisation.
SettingsTab {
    id: tab
    objectName: "streamSettings"

    SettingsSection {
        title: qsTr("Transcoding")

        SettingsPickerRow {
            objectName: "transcodeRow"
            first: true
            label: qsTr("Transcode")
            info: qsTr("Whether songs stream as the original file or as a transcoded stream at the bit rate below.")
            options: tab.viewModel ? tab.viewModel.transcodeModeOptions : []
            value: tab.settings ? tab.settings.transcodeMode : ""
            onPicked: (v) => tab.settings.transcodeMode = v
        }
        SettingsPickerRow {
            objectName: "wifiBitRateRow"
            label: qsTr("Wi-Fi Bitrate")
            options: tab.viewModel ? tab.viewModel.bitRateOptions : []
            value: tab.settings ? tab.settings.transcodeWifiBitRate : ""
            onPicked: (v) => tab.settings.transcodeWifiBitRate = v
        }
        SettingsPickerRow {
            objectName: "cellularBitRateRow"
            label: qsTr("Cellular Bitrate")
            options: tab.viewModel ? tab.viewModel.bitRateOptions : []
            value: tab.settings ? tab.settings.transcodeCellularBitRate : ""
            onPicked: (v) => tab.settings.transcodeCellularBitRate = v
        }
    }

    SettingsSection {
        title: qsTr("Volume")

        SettingsToggleRow {
            objectName: "normalizationRow"
            first: true
            label: qsTr("Volume Normalization")
            info: qsTr("Plays songs at a similar loudness, using the gain values the server measured.")
            checked: tab.settings ? tab.settings.volumeNormalization : false
            onToggled: (on) => tab.settings.volumeNormalization = on
        }
        SettingsPickerRow {
            objectName: "normalizationModeRow"
            label: qsTr("Normalize By")
            enabled: tab.settings ? tab.settings.volumeNormalization : false
            opacity: enabled ? 1 : 0.5
            options: tab.viewModel ? tab.viewModel.normalizationModeOptions : []
            value: tab.settings ? tab.settings.volumeNormalizationMode : ""
            onPicked: (v) => tab.settings.volumeNormalizationMode = v
        }
        SettingsPickerRow {
            objectName: "boostRow"
            label: qsTr("Boost Quiet Tracks")
            enabled: tab.settings ? tab.settings.volumeNormalization : false
            opacity: enabled ? 1 : 0.5
            options: tab.viewModel ? tab.viewModel.boostOptions : []
            value: tab.settings ? tab.settings.volumeNormalizationBoost : 6
            onPicked: (v) => tab.settings.volumeNormalizationBoost = v
        }
    }
}
