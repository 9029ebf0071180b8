pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Lirra

// The keyboard-shortcut help: the help sections of the one shortcut table the bindings are made
// from, each a title over its rows (what it does, then the keys on a soft key cap), a faint
// divider between rows. It only shows them.
C.ScrollView {
    id: root
    objectName: "keyboardShortcutsView"

    property var sections: PlayerShortcuts.helpSections

    implicitWidth: 340
    width: 340
    contentWidth: 340
    clip: true
    // Always shown: the sections go on below the window's edge.
    C.ScrollBar.vertical.policy: C.ScrollBar.AlwaysOn
    C.ScrollBar.horizontal.policy: C.ScrollBar.AlwaysOff

    Column {
        id: column
        width: 340
        padding: 24
        spacing: Theme.spacingXL

        Repeater {
            model: root.sections
            delegate: Column {
                id: section
                required property var modelData
                required property int index
                objectName: "shortcutSection_" + modelData.title
                width: column.width - 2 * column.padding
                spacing: 0

                Text {
                    objectName: "sectionTitle"
                    text: section.modelData.title
                    font.pixelSize: Theme.subheadlineSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                    textFormat: Text.PlainText
                    bottomPadding: 8
                }
                Repeater {
                    model: section.modelData.rows
                    delegate: Column {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property bool isLast: index === section.modelData.rows.length - 1
                        objectName: "shortcutRow_" + modelData.action
                        width: section.width
                        RowLayout {
                            width: parent.width
                            height: Math.max(actionText.implicitHeight, keyCap.height) + 14
                            Text {
                                id: actionText
                                objectName: "shortcutAction"
                                Layout.fillWidth: true
                                text: row.modelData.description
                                font.pixelSize: Theme.bodySize
                                color: Theme.primary
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Rectangle {
                                id: keyCap
                                objectName: "shortcutKeys"
                                implicitWidth: keyText.implicitWidth + 16
                                implicitHeight: keyText.implicitHeight + 6
                                width: implicitWidth
                                height: implicitHeight
                                radius: 5
                                color: Theme.withOpacity(Theme.primary, 0.08)
                                Text {
                                    id: keyText
                                    anchors.centerIn: parent
                                    text: row.modelData.keys
                                    font.family: "monospace"
                                    font.pixelSize: Theme.bodySize
                                    color: Theme.secondary
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                        Rectangle {
                            objectName: "shortcutDivider"
                            visible: !row.isLast
                            width: parent.width
                            height: visible ? 1 : 0
                            color: Theme.tertiary
                            opacity: 0.4
                        }
                    }
                }
            }
        }
    }
}
