import QtQuick

// One object of `component` while `active` holds (a child of `owner`), destroyed when it ends:
// a Loader for a bound file's components, which Qt 6.4's Loader cannot build and createObject
// can.
QtObject {
    id: root

    property Component component
    property QtObject owner
    property bool active: false
    // The object while it exists.
    readonly property QtObject object: root._made
    property QtObject _made: null

    function sync() {
        if (root.active && !root._made && root.component) {
            root._made = root.component.createObject(root.owner)
        } else if (!root.active && root._made) {
            const made = root._made
            root._made = null
            made.destroy()
        }
    }
    onActiveChanged: root.sync()
    onComponentChanged: root.sync()
    Component.onCompleted: root.sync()
}
