#pragma once
// The application's top-level widgets as VeskApplicationWindows: normal
// windows and dialogs can be the main window; tool windows (the kit's
// floating panels), popups and windows that refuse focus are panels.
// Windows are activated through the window system (the desktop's own
// activation request) when one is given. GUI thread only.

#include "VeskKit/App/VeskApplicationWindows.hpp"

namespace platform {
class WindowSystem;
}

class QWidget;

class VeskQtApplicationWindows : public VeskApplicationWindows {
public:
    // Without a window system, Qt's own activation is used.
    explicit VeskQtApplicationWindows(platform::WindowSystem* windowSystem = nullptr) : windowSystem_(windowSystem) {}

    std::vector<Window> windows() const override;
    void activateApplication() override;
    void restore(WindowID window) override;
    void makeKeyAndOrderFront(WindowID window) override;

    // The identifier windows() gives `widget`.
    static WindowID idOf(const QWidget& widget) { return reinterpret_cast<WindowID>(&widget); }
    // Any shown window that is not a panel.
    static bool hasVisibleWindows();

private:
    void activate(QWidget& widget) const;

    platform::WindowSystem* windowSystem_;
};
