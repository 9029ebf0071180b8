import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls as C
import Lirra

// Password field on the field background: masked until the eye button shows the text in
// clear. The text survives the switch; the field always starts masked.
FocusScope {
    id: root

    property alias text: input.text
    property string placeholder
    property string iconName
    property bool showPassword: false
    property alias input: input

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
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            echoMode: root.showPassword ? TextInput.Normal : TextInput.Password
            passwordCharacter: "\u2022"
            inputMethodHints: root.showPassword ? (Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase)
                                                : (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText)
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

        TouchableOpacityButton {
            id: toggle
            objectName: "passwordToggle"
            Layout.rightMargin: 8
            foregroundColor: Theme.primary
            focusPolicy: Qt.NoFocus
            readonly property string toolTipText: root.showPassword ? qsTr("Hide password") : qsTr("Show password")
            contentItem: SymbolImage {
                name: root.showPassword ? "eye.fill" : "eye.slash.fill"
                size: 13
                color: Theme.secondary
            }
            onClicked: root.showPassword = !root.showPassword
            C.ToolTip.visible: hovered
            C.ToolTip.delay: 600
            C.ToolTip.text: toolTipText
        }
    }
}
