import QtQuick
import Lirra

// A stock album image for screenshots without real artwork ("HIDE_IMAGE" = "1"); a new one is
// drawn each time the item is created.
Image {
    source: Utils.mockedAlbumImageUrl()
    fillMode: Image.PreserveAspectCrop
    asynchronous: true
    clip: true
}
