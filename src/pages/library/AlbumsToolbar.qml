pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The albums page's toolbar items ("Filter" and "Sort"); the window's toolbar loads them with
// the page handed in.
ListToolbarMenus {
    required property AlbumsPage page
    vm: page.viewModel
}
