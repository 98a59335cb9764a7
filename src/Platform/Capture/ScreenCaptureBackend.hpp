#pragma once
// The window-system side of still screen capture: which monitors and windows
// exist, and the pixels of a rectangle of the screen or of one window. One
// backend per window system (X11 now, a desktop portal later) behind this
// interface. Every coordinate here is in device pixels of one space whose
// origin is the top-left corner of the whole screen, y downward.
//
// Implementations are safe to call from any thread.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace platform {

class ScreenCaptureError : public std::runtime_error {
public:
    enum class Kind {
        unavailable, // no usable window-system connection (Wayland, no display)
        windowGone,  // the window asked for does not exist (any more)
        failed,      // anything else the window system refused
    };

    ScreenCaptureError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct CaptureMonitor {
    std::uint32_t id = 0; // stable while the monitor exists
    std::string name;     // the window system's name for it ("DP-1")
    QRect pixelFrame;     // device pixels in the screen's space
    double scale = 1.0;   // device pixels per logical point, at least 1
    bool primary = false;
};

struct CaptureWindow {
    std::uint32_t id = 0;       // the application's window (not the frame around it)
    std::string title;          // as the window states it; may be empty or padded
    std::string appName;        // may be empty
    QRect pixelFrame;           // the outer frame, decorations included
    std::int64_t pid = 0;       // 0 when the window does not say
    bool viewable = false;      // mapped, and every ancestor mapped
    bool systemSurface = false; // a desktop background or a panel
};

struct GrabOptions {
    bool showsCursor = false;
    // Windows hidden for the time of the grab and shown again afterwards.
    std::vector<std::uint32_t> hiddenWindows;
};

// Windows kept off the screen for longer than one grab (a recording). They
// come back as grab() brings back its hidden windows: by restore(), or when
// the object goes away. Any one thread at a time, not necessarily the one
// that made it.
class HiddenWindows {
public:
    virtual ~HiddenWindows() = default;
    // Brings back those of the hidden windows that `stillShown` names; the
    // others were hidden or closed meanwhile and stay off. Once; later calls
    // do nothing.
    virtual void restore(const std::vector<std::uint32_t>& stillShown) = 0;
};

class ScreenCaptureBackend {
public:
    virtual ~ScreenCaptureBackend() = default;

    // The primary monitor first, then the others in the window system's order.
    virtual std::vector<CaptureMonitor> monitors() = 0;
    // Managed top-level windows, front to back.
    virtual std::vector<CaptureWindow> windows() = 0;
    // The pixels of a rectangle of the screen, in Format_RGBA8888_Premultiplied
    // and exactly the rectangle's size; parts beyond the screen are black.
    virtual QImage grab(QRect pixelRect, const GrabOptions& options) = 0;
    // The pixels of one window's outer frame as the window draws them, none
    // of another window over it; parts it does not draw are transparent.
    // Where the window system can't give a window's own pixels, its frame as
    // the screen shows it, with the options' windows hidden meanwhile.
    // Throws Kind::windowGone when the window no longer exists.
    virtual QImage grabWindow(std::uint32_t windowID, const GrabOptions& options) = 0;
    // Unmaps the windows that show and returns once they are off the screen.
    virtual std::unique_ptr<HiddenWindows> hideWindows(const std::vector<std::uint32_t>& windows) = 0;
};

// The backend of the session this process runs in. Throws Kind::unavailable
// with a text meant for the user when the session can't be captured.
std::unique_ptr<ScreenCaptureBackend> makeScreenCaptureBackend();

} // namespace platform
