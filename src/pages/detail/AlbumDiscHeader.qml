pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The title over one disc's tracks on the album page, as wide as the list.
Text {
    required property string section
    objectName: "discHeader"
    width: ListView.view ? ListView.view.width : 0
    topPadding: 14
    bottomPadding: 6
    text: section
    color: Theme.secondary
    font.pixelSize: Theme.subheadlineSize
    font.weight: Font.DemiBold
    textFormat: Text.PlainText
}
