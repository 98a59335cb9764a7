#pragma once
// What the application asks of the window system beyond Qt: window levels
// among floating windows, hints for task bars and desktops, showing without
// taking focus, full-screen overlays with input grabs, and other
// applications' windows (activation, the frontmost one, its changes).
// A backend per system (X11 now) and a fake for tests. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QRect>
#include <QWindow>

namespace platform {

// Our windows keep this order among themselves (higher above lower); every
// level above `normal` also floats above other applications' normal windows.
enum class WindowLevel : int {
    normal = 0,
    floating = 3,           // recording pills
    statusBar = 25,         // pins, quick HUD
    overlay = 1000,         // selection overlays, countdown
    overlayControls = 1002, // the capture bar's dock
    overlayDialog = 1003,   // file choosers raised over the overlays
};

// A top-level window of some application, as the window system names it.
struct ApplicationWindow {
    WId window = 0;
    std::int64_t pid = 0;   // 0 when the window does not tell
    std::string wmInstance; // WM_CLASS, first string
    std::string wmClass;    // WM_CLASS, second string
    friend bool operator==(const ApplicationWindow&, const ApplicationWindow&) = default;
};

// A monitor in the window system's pixels.
struct Monitor {
    std::string name;
    QRect geometry;
    bool primary = false;
};

// The window system cannot do what was asked (a Wayland session, no display).
class WindowSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another client holds the keyboard or the pointer; nothing stays grabbed.
class GrabError : public std::runtime_error {
public:
    enum class Device { keyboard, pointer };
    enum class Reason { alreadyGrabbed, frozen, notViewable, invalidTime, failed };
    GrabError(Device device, Reason reason);
    Device device() const { return device_; }
    Reason reason() const { return reason_; }

private:
    Device device_;
    Reason reason_;
};

// Keyboard and pointer grabbed for one window. Released exactly once: by
// release(), the destructor (also while an exception unwinds), the window
// being hidden or destroyed, or a newer grab taking over.
class InputGrab {
public:
    virtual ~InputGrab() = default;
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
};

// Reports changes of the frontmost application while it lives.
class FrontmostObserver {
public:
    virtual ~FrontmostObserver() = default;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Before or after the window is shown. Our visible windows are restacked
    // in level order whenever one of them changes or appears.
    virtual void setLevel(QWindow& window, WindowLevel level) = 0;
    // On every desktop.
    virtual void setSticky(QWindow& window, bool sticky) = 0;
    // Left out of task bars and pagers.
    virtual void setSkipTaskbarAndPager(QWindow& window, bool skip) = 0;
    // Shows a frameless tool window without taking focus from the active
    // application; a click on it still gives it the keyboard.
    virtual void showWithoutActivating(QWindow& window) = 0;

    virtual std::vector<Monitor> monitors() = 0;
    // Shows `window` undecorated and unmanaged over exactly `monitor`.
    virtual void showOverlay(QWindow& window, const Monitor& monitor) = 0;
    // Grabs keyboard and pointer for a shown overlay; keys go to it and the
    // pointer to whichever of our windows it is over. Throws GrabError when
    // another client holds either device, with neither left grabbed. A newer
    // grab replaces the one held before.
    virtual std::unique_ptr<InputGrab> grabInput(QWindow& window) = 0;

    // Asks the window manager to activate another application's window.
    virtual void activate(WId window) = 0;
    // The application owning the active window; nothing when none is active.
    virtual std::optional<ApplicationWindow> frontmostApplication() = 0;
    // The topmost visible normal window of a running process other than ours
    // that task bars list (docks, panels and skip-taskbar windows are passed).
    virtual std::optional<ApplicationWindow> topmostWindowOfOtherProcess() = 0;
    // Calls `changed` each time a window of another process becomes the
    // active one; changes to our own windows are ignored.
    virtual std::unique_ptr<FrontmostObserver>
    observeFrontmostApplication(std::function<void(const ApplicationWindow&)> changed) = 0;

    // A compositing manager runs, so translucent windows show what is below.
    virtual bool hasCompositor() = 0;
};

// The window system of this session. Throws WindowSystemError under Wayland
// or when Qt does not run on X11.
std::unique_ptr<WindowSystem> makeWindowSystem();

} // namespace platform
