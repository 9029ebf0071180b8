import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Lirra

// Loaded (never built) at launch on the QML loader thread, so the modules the window's file
// imports are registered while the main thread sets up the session and the tray.
QtObject {
}
