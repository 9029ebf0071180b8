import QtQuick
import QtQuick.Controls as C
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

    required property var router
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

    function goBack() { root.router.goBack() }
    function goForward() { root.router.goForward() }

    // Carries out the router's path: pop to its depth, then push what is missing.
    function sync() {
        const wanted = root.router.depth + 1
        if (stack.depth > wanted)
            stack.pop(stack.get(wanted - 1))
        while (stack.depth < wanted) {
            const destination = root.router.destinationAt(stack.depth - 1)
            stack.push(Pages.pageSource(destination.component), { destination: destination })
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
