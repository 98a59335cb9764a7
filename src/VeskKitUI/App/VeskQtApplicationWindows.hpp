#pragma once
// The application's top-level widgets as VeskApplicationWindows: normal
// windows and dialogs can be the main window; tool windows (the kit's
// floating panels), popups and windows that refuse focus are panels.
// GUI thread only.

#include "VeskKit/App/VeskApplicationWindows.hpp"

class VeskQtApplicationWindows : public VeskApplicationWindows {
public:
    std::vector<Window> windows() const override;
    void activateApplication() override;
    void restore(WindowID window) override;
    void makeKeyAndOrderFront(WindowID window) override;

    // Any shown window that is not a panel.
    static bool hasVisibleWindows();
};
