pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lirra

// The library overview's six category rows (symbol, title, chevron; dividers indented by 56)
// and the load error under them.
Column {
    id: rows
    // Handed in by the page once its grid has built this header (a view builds its header
    // unbound, so nothing can be required of it).
    property LibraryPageViewModel viewModel: null
    Repeater {
        model: rows.viewModel ? rows.viewModel.categories : []
        delegate: Column {
            id: categoryRow
            required property var modelData
            required property int index
            width: parent.width
            TouchableOpacityButton {
                objectName: "category_" + categoryRow.modelData.route
                width: parent.width
                focusOffset: -2
                leftPadding: 0
                rightPadding: 16
                topPadding: 14
                bottomPadding: 14
                Accessible.name: categoryRow.modelData.title
                onClicked: rows.viewModel.openCategory(categoryRow.index)
                contentItem: RowLayout {
                    spacing: Theme.spacingL
                    Item {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: label.implicitHeight
                        SymbolImage {
                            anchors.centerIn: parent
                            name: categoryRow.modelData.systemImage
                            size: Theme.bodySize
                            color: Theme.accent
                        }
                    }
                    Text {
                        id: label
                        Layout.fillWidth: true
                        text: categoryRow.modelData.title
                        color: Theme.primary
                        font.pixelSize: Theme.bodySize
                        textFormat: Text.PlainText
                    }
                    SymbolImage {
                        name: "chevron.right"
                        size: Theme.captionSize
                        color: Theme.secondary
                    }
                }
            }
            Rectangle {
                visible: rows.viewModel !== null && categoryRow.index < rows.viewModel.categories.length - 1
                x: 40
                width: parent.width - 40 + 16
                height: 1
                color: Theme.separator
            }
        }
    }
    SectionError {
        objectName: "libraryError"
        visible: rows.viewModel !== null && rows.viewModel.errorText.length > 0
        text: rows.viewModel ? rows.viewModel.errorText : ""
        topPadding: 12
    }
    Item {
        width: 1
        height: 16
    }
}
