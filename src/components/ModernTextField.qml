import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirra

// One-line text field on the field background, with an optional leading symbol. Focus given
// to the component goes to its input; `accepted` is Return or Enter in the input.
FocusScope {
    id: root

    property alias text: input.text
    property string placeholder
    property string iconName
    property alias input: input
    property alias inputMethodHints: input.inputMethodHints
    property alias readOnly: input.readOnly

    signal accepted()
    signal editingFinished()

    implicitWidth: 240
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true

    FieldBackground {
        anchors.fill: parent
        radius: Theme.radiusL
        FocusRing {
            radius: Theme.radiusXL
            shown: input.activeFocus
            evenForPointer: true
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: Theme.spacing

        SymbolImage {
            objectName: "leadingIcon"
            visible: root.iconName.length > 0
            name: root.iconName
            size: 14
            color: Theme.secondary
            Layout.leftMargin: 8
        }

        T.TextField {
            id: input
            objectName: "input"
            Layout.fillWidth: true
            focus: true
            padding: 10
            implicitWidth: 120
            implicitHeight: contentHeight + topPadding + bottomPadding
            background: null
            color: Theme.primary
            selectionColor: Theme.withOpacity(Theme.accent, 0.6)
            selectedTextColor: "white"
            placeholderText: root.placeholder
            placeholderTextColor: Theme.placeholder
            font.pixelSize: 14
            font.weight: Font.Normal
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            onAccepted: root.accepted()
            onEditingFinished: root.editingFinished()

            Text {
                objectName: "placeholder"
                textFormat: Text.PlainText
                x: input.leftPadding
                y: input.topPadding
                width: input.width - (input.leftPadding + input.rightPadding)
                height: input.height - (input.topPadding + input.bottomPadding)
                text: input.placeholderText
                font: input.font
                color: input.placeholderTextColor
                verticalAlignment: input.verticalAlignment
                visible: !input.length && !input.preeditText
                elide: Text.ElideRight
            }
        }
    }
}
