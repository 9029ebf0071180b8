import QtQuick
import Lirra

// One server's custom HTTP headers as a sheet, for the sign-in page and the saved servers:
// a fresh page while `pageActive` holds. A file of its own, so the pages that show it can be
// bound: the Loader builds the page unbound, and what it needs is handed in when it loads.
Sheet {
    id: root

    property string serverURL
    property bool pageActive: false
    // The page's "Done".
    signal done()

    sheetWidth: 480
    sheetHeight: 400

    Loader {
        id: pageLoader
        anchors.fill: parent
        active: root.pageActive
        sourceComponent: CustomHeadersPage {}
        onLoaded: {
            const page = pageLoader.item as CustomHeadersPage
            page.serverURL = Qt.binding(() => root.serverURL)
            page.done.connect(root.done)
        }
    }
}
