import QtQuick
import QtQuick.Controls as C
import QtQuick.Window
import Lirra

// One section's navigation stack. The section's Router is the only truth: on each change of its
// path this view pops to the new depth or pushes the new pages, each built from the router's
// destination table (Router.destinationAt) and the page table (Pages). Back and forward go to
// the router, never to the stack.
//
// A destination page declares `property var destination` ({component, title, subtitle,
// inlineTitle, arguments, route}); `route` carries the Route value its view model is built from.
// A page may set its own `title` and `subtitle` (strings), shown in place of the destination's.
FocusScope {
    id: root

    required property Router router
    // The root page's component (Pages) and the section's title.
    property string rootComponent
    property string rootTitle

    readonly property Item currentPage: stack.currentItem
    readonly property int depth: Math.max(0, stack.depth - 1)
    readonly property string title: {
        const page = stack.currentItem
        if (!page || stack.depth <= 1)
            return root.rootTitle
        if (typeof page.title === "string" && page.title.length > 0)
            return page.title
        const d = page.destination
        return d && d.title ? d.title : ""
    }
    // A page's own `subtitle` (a string, e.g. a count) wins over its destination's.
    readonly property string subtitle: {
        const page = stack.currentItem
        if (page && typeof page.subtitle === "string" && page.subtitle.length > 0)
            return page.subtitle
        const d = page && stack.depth > 1 ? page.destination : null
        return d && d.subtitle ? d.subtitle : ""
    }

    function focusCurrentPage() { focusPage(stack.currentItem) }
    function goBack() { root.router.goBack() }
    function goForward() { root.router.goForward() }

    // Carries out the router's path: pop to the first page it no longer holds (each page has
    // its key), then push what is missing. The page on top takes the keyboard focus.
    function sync() {
        const wanted = root.router.depth + 1
        let kept = 1
        while (kept < wanted && kept < stack.depth) {
            const page = stack.get(kept, C.StackView.DontLoad)
            if (!page || !page.destination || page.destination.key !== root.router.keyAt(kept - 1))
                break
            ++kept
        }
        const changed = stack.depth !== kept || kept < wanted
        if (stack.depth > kept)
            stack.pop(stack.get(kept - 1))
        while (stack.depth < wanted) {
            const destination = root.router.destinationAt(stack.depth - 1)
            stack.push(Pages.pageSource(destination.component), { destination: destination })
        }
        if (changed)
            focusPage(stack.currentItem)
    }

    // Into the page: back to the control it last had focused, else its first control; while the
    // page is still loading (no control shown yet) the page holds the focus and hands it to its
    // first control once one is drawn.
    property Item pageAwaitingFocus: null
    function focusReason() { return KeyboardFocus.shown ? Qt.TabFocusReason : Qt.OtherFocusReason }
    function isInside(item, scope) {
        for (let i = item; i; i = i.parent)
            if (i === scope)
                return true
        return false
    }
    function focusPage(page) {
        root.pageAwaitingFocus = null
        // A section not on screen (a deletion shortened its history) leaves the focus alone.
        if (!page || !root.visible)
            return
        page.forceActiveFocus(root.focusReason())
        if (!root.focusFirstControl(page))
            root.pageAwaitingFocus = page
    }
    // True when the focus is inside the page below the page itself (now or after this call).
    function focusFirstControl(page) {
        const window = root.Window.window
        const current = window ? window.activeFocusItem : null
        if (current !== page)
            return current !== null && root.isInside(current, page)
        const first = page.nextItemInFocusChain(true)
        if (!first || first === page || !root.isInside(first, page))
            return false
        first.forceActiveFocus(root.focusReason())
        return true
    }
    Connections {
        target: root.pageAwaitingFocus ? root.Window.window : null
        function onFrameSwapped() {
            const page = root.pageAwaitingFocus
            const window = root.Window.window
            // Given up once the focus went elsewhere or the page left the top.
            if (!page || page !== stack.currentItem || !window || window.activeFocusItem !== page
                    || root.focusFirstControl(page))
                root.pageAwaitingFocus = null
        }
    }

    C.StackView {
        id: stack
        objectName: "routerStack"
        anchors.fill: parent
        focus: true
        clip: true

        pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 40; to: 0; duration: 180; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
            }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
        }
        popExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: 40; duration: 150; easing.type: Easing.InCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
            }
        }
    }

    // The mouse's back and forward buttons.
    TapHandler {
        acceptedButtons: Qt.BackButton | Qt.ForwardButton
        onTapped: (eventPoint, button) => button === Qt.BackButton ? root.goBack() : root.goForward()
    }

    Connections {
        target: root.router
        function onPathChanged() { root.sync() }
    }

    Component.onCompleted: {
        if (Pages.isBuilt(root.rootComponent))
            stack.push(Pages.sourceOf(root.rootComponent), {}, C.StackView.Immediate)
        else
            stack.push(Pages.placeholder, { destination: { title: root.rootTitle } }, C.StackView.Immediate)
        sync()
    }
}
