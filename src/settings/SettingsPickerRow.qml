pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Templates as T
import Lirra

// A settings row with a pop-up picker over `options` ([{value, label}]). `value` follows the
// setting; `picked(value)` writes it.
SettingsRow {
    id: root

    property var options: []
    property var value
    property alias picker: box
    signal picked(var value)

    function indexOfValue(v) {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === v)
                return i
        return -1
    }

    control: T.ComboBox {
        id: box
        objectName: root.objectName.length > 0 ? root.objectName + "Picker" : ""
        model: root.options
        textRole: "label"
        valueRole: "value"
        currentIndex: root.indexOfValue(root.value)
        implicitWidth: 200
        implicitHeight: 26
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.label
        onActivated: (index) => root.picked(root.options[index].value)

        background: Rectangle {
            radius: Theme.radiusS
            color: box.hovered ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.09)
            border.width: box.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        contentItem: Text {
            leftPadding: 10
            rightPadding: 24
            text: box.displayText
            color: Theme.primary
            font.pixelSize: Theme.bodySize
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        indicator: SymbolImage {
            x: box.width - width - 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 10
            color: Theme.secondary
        }
        delegate: T.ItemDelegate {
            id: item
            required property int index
            required property var modelData
            width: box.width
            implicitHeight: 26
            hoverEnabled: true
            highlighted: box.highlightedIndex === index
            contentItem: Row {
                spacing: Theme.spacingS
                leftPadding: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    name: "checkmark"
                    size: 11
                    color: Theme.primary
                    opacity: box.currentIndex === item.index ? 1 : 0
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.label
                    color: Theme.primary
                    font.pixelSize: Theme.bodySize
                    textFormat: Text.PlainText
                }
            }
            background: Rectangle {
                radius: Theme.radiusXS
                color: item.highlighted ? Theme.accent : "transparent"
            }
        }
        popup: T.Popup {
            y: box.height + 2
            width: box.width
            implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
            padding: 4
            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                boundsBehavior: Flickable.StopAtBounds
                C.ScrollBar.vertical: C.ScrollBar {}
            }
            background: Rectangle {
                radius: Theme.radiusM
                color: Theme.controlBackground
                border.width: 1
                border.color: Theme.fieldBorder
            }
        }
    }
}
