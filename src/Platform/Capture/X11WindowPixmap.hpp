#pragma once
// A window's own pixels, whatever lies over it, through the Composite
// extension. For the life of the object the top-level window that holds it
// (the window manager's frame, decorations included) is redirected
// (automatic: the server keeps showing it as before, so nothing flashes) and
// its pixmap named. Without a compositing manager the server fills a fresh
// pixmap with what the screen showed there, other windows included, and asks
// the window's programs to draw the parts that were covered or beyond the
// screen; the object waits, on the window's damage, until they have, and what
// was not drawn in time is left out. Under a compositing manager the window
// is redirected already and its pixmap complete. No window moves or changes
// its place in the stacking order.
//
// Used by X11CaptureBackend under its lock, on its connection.

#include <chrono>
#include <cstdint>

#include <QRect>
#include <QRegion>
#include <xcb/xcb.h>

namespace platform::x11 {

class X11Connection;

class X11WindowPixmap {
public:
    // How long the window's programs get to draw the parts that were not
    // shown; past it those parts are left out.
    static constexpr std::chrono::milliseconds kDrawLimit{300};
    // Once every such part was drawn, how long the drawing must have been
    // quiet: the server paints a window's background at once, and its
    // program draws over it a moment later.
    static constexpr std::chrono::milliseconds kQuietTime{10};
    // How long a window whose background the server painted gets for its
    // program's first drawing.
    static constexpr std::chrono::milliseconds kProgramGrace{60};

    // Whether the server offers what this needs (Composite 0.2, DAMAGE).
    static bool supported(X11Connection& connection);

    // Redirects the top-level window holding `window` and waits for it to be
    // drawn. pixmap() is XCB_PIXMAP_NONE when that failed (the window is gone
    // or not shown, or its depth is not 24 or 32 bits).
    X11WindowPixmap(X11Connection& connection, xcb_window_t window);
    ~X11WindowPixmap();
    X11WindowPixmap(const X11WindowPixmap&) = delete;
    X11WindowPixmap& operator=(const X11WindowPixmap&) = delete;

    xcb_pixmap_t pixmap() const { return pixmap_; }
    // Where the pixmap lies, in root coordinates (the border included).
    QRect rect() const { return rect_; }
    // The parts of rect() its programs had not drawn in time.
    const QRegion& undrawn() const { return undrawn_; }

private:
    bool redirect(xcb_window_t topLevel);
    QRegion hiddenParts(xcb_window_t topLevel) const;
    void waitForDrawing();

    X11Connection& connection_;
    xcb_window_t topLevel_ = XCB_WINDOW_NONE;
    bool redirected_ = false;
    std::uint32_t damage_ = 0;
    std::uint8_t damageEvent_ = 0;
    xcb_pixmap_t pixmap_ = XCB_PIXMAP_NONE;
    QRect rect_;
    QPoint drawingOrigin_; // the window's inside, where damage is measured from
    QRegion undrawn_;
};

} // namespace platform::x11
