#pragma once

// What closing and reopening the main window do. The main window is never closed: with the
// mini-player panel on screen it only steps aside; otherwise it hides while a tray icon can
// bring it back, and without a tray (no StatusNotifier host, no XEmbed tray) it is minimised,
// so the user can always get back to it. Reopening (tray click, a second launch, the desktop's
// raise request) leaves a visible panel in charge and brings it forward; otherwise the panel
// closes and the main window comes back.

namespace lirra {

struct WindowPolicy {
    enum class CloseAction { hideMainWindow, minimizeMainWindow };
    enum class ReopenAction { raisePanel, returnToMainWindow };

    static CloseAction closeAction(bool panelVisible, bool trayAvailable)
    {
        if (panelVisible || trayAvailable)
            return CloseAction::hideMainWindow;
        return CloseAction::minimizeMainWindow;
    }

    static ReopenAction reopenAction(bool panelVisible)
    {
        return panelVisible ? ReopenAction::raisePanel : ReopenAction::returnToMainWindow;
    }
};

} // namespace lirra
