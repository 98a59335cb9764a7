#pragma once
// Watches the root window's _NET_ACTIVE_WINDOW on an XCB connection of its
// own, read on the GUI thread through a socket notifier, and reports each new
// active window of another process. GUI thread only.

#include <functional>
#include <memory>

#include <QSocketNotifier>

#include "Platform/WindowSystem/WindowSystem.hpp"
#include "Platform/X11/X11WindowProperties.hpp"

namespace platform {

class X11FrontmostObserver final : public FrontmostObserver {
public:
    // Throws WindowSystemError when no X display can be opened.
    explicit X11FrontmostObserver(std::function<void(const ApplicationWindow&)> changed);
    ~X11FrontmostObserver() override;

private:
    void readEvents();
    void check();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    x11::EwmhAtoms atoms_;
    std::function<void(const ApplicationWindow&)> changed_;
    std::unique_ptr<QSocketNotifier> notifier_;
    xcb_window_t lastReported_ = XCB_WINDOW_NONE;
    // Cleared by the destructor, so a callback may end the observation.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
