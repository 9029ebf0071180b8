import QtQuick
import Lirra

// The signed-in root. It is rebuilt with every new UserContext (a library, user or offline
// change, or a new client and store; the window keys it by AppShell.sessionSerial), so its
// UserContext is the session's own. It keeps the
// destination the user chose last and chooses the main page's layout: the sidebar page, since
// the narrow-layout flag that would choose the tab-bar page is always off here.
Item {
    id: root
    objectName: "mainPageWrapper"

    readonly property alias viewModel: wrapper

    MainPageWrapperViewModel {
        id: wrapper
        appContext: AppShell.context
    }

    Binding {
        target: LayoutEnvironment
        property: "usesTabBarLayout"
        value: wrapper.usesTabBarLayout
    }

    NavigationPage {
        anchors.fill: parent
        focus: true
        wrapper: wrapper
    }
}
