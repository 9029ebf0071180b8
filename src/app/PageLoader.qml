import QtQuick
import Lirra

// Loads one page of the page table by component name: the built page with `properties`, or,
// until its file exists, the placeholder page showing `placeholderTitle` (nothing at all when
// `showsPlaceholder` is off, for overlays).
Loader {
    id: root

    property string component
    property string placeholderTitle
    property var properties: ({})
    property bool showsPlaceholder: true
    readonly property bool isBuilt: component.length > 0 && Pages.isBuilt(component)

    function reload() {
        if (root.isBuilt)
            root.setSource(Pages.sourceOf(root.component), root.properties)
        else if (root.showsPlaceholder)
            root.setSource(Pages.placeholder, { destination: { title: root.placeholderTitle } })
        else
            root.source = ""
    }

    // The first value arrives before completion: loading then as well would build the page
    // twice, and each build sends the page's requests.
    property bool completed: false
    onComponentChanged: if (completed) reload()
    Component.onCompleted: {
        completed = true
        reload()
    }
}
