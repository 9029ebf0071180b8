import QtQuick
import QtQuick.Templates as T

// A settings row's content (contentItem) with 6 points on every side.
T.Control {
    padding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
}
