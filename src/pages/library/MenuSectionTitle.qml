import QtQuick
import QtQuick.Controls as C
import Lirra

// The title above a group of a menu's entries ("Sort By", "Sort Order"); not choosable.
C.MenuItem {
    enabled: false
    implicitHeight: 24
    leftPadding: 14
    contentItem: Text {
        // A property of the object given here, which qmllint cannot know.
        text: parent.text // qmllint disable type
        color: Theme.secondary
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    background: null
}
