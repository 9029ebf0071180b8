import QtQuick

// One object of `component`, made the first time `get()` asks for it (as a child of `owner`),
// so what a view shows only on demand costs nothing while the view loads.
QtObject {
    property Component component
    property QtObject owner
    property QtObject _made: null

    function get() {
        if (!_made)
            _made = component.createObject(owner)
        return _made
    }
}
