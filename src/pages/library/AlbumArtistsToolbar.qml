pragma ComponentBehavior: Bound
import QtQuick
import Lirra

// The album artists page's toolbar items ("Filter" with "Load Full List", and "Sort"); the
// window's toolbar loads them with the page handed in.
ListToolbarMenus {
    required property AlbumArtistsPage page
    vm: page.viewModel
    showsEagerLoad: true
}
