pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The letter strip beside an alphabetical list: press or drag on it and the list jumps to the
// letter under the pointer. Letters without entries are dimmed and never chosen; a drag over
// one picks the nearest available letter before it (else after it). `selected(letter)` fires
// once per change of the chosen letter; a new press chooses again.
Item {
    id: root

    property var letters: AlphabetIndex.lettersFor(true)
    property var available: []
    property string currentLetter

    signal selected(string letter)

    implicitWidth: 20
    implicitHeight: 27 * 14 + 16

    function choose(y) {
        const letter = AlphabetIndex.chooseAt(letters, available, y - strip.y, strip.height)
        if (letter.length === 0 || letter === currentLetter)
            return
        currentLetter = letter
        selected(letter)
    }

    Column {
        id: strip
        y: 8
        width: parent.width
        height: parent.height - 16
        Repeater {
            model: root.letters
            Text {
                required property string modelData
                width: strip.width
                height: strip.height / Math.max(1, root.letters.length)
                text: modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: root.available.indexOf(modelData) >= 0 ? Theme.accent : Theme.withOpacity(Theme.secondary, 0.5)
                font.pixelSize: 11
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
        }
    }

    MouseArea {
        objectName: "alphabetArea"
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => root.choose(mouse.y)
        onPositionChanged: mouse => root.choose(mouse.y)
        onReleased: root.currentLetter = ""
        onCanceled: root.currentLetter = ""
    }
}
