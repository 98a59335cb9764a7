#pragma once
// Tells when the screen under windows being hidden shows what lies below
// them again. Without a compositor X11 keeps nothing behind a window: once it
// is unmapped the server paints the backgrounds of what it uncovered (the
// root's at once) and asks their clients to redraw, and a window whose
// background is None keeps the old pixels until its client does. So the watch
// follows the screen's damage (the DAMAGE extension on the root): the area
// counts as repainted once every uncovered pixel was drawn after the last of
// the hidden windows over it went away, and, where another program's window
// lies below, nothing was drawn there for a short quiet time after that.
// Without the extension it falls back to a round trip and a fixed wait.
//
// Built before the unmap requests go out; the owner feeds it every event it
// reads while waiting for the unmaps, names each top-level window as it goes,
// then calls waitForRepaint(). Used by X11WindowHider on its thread.

#include <chrono>
#include <cstdint>
#include <vector>

#include <QRect>
#include <QRegion>
#include <xcb/xcb.h>

namespace platform::x11 {

class X11Connection;

class X11RepaintWatch {
public:
    // How long the area may take to be repainted at most; past it the grab
    // goes ahead with what the screen shows.
    static constexpr std::chrono::milliseconds kRepaintLimit{150};
    // After the whole area was drawn, how long other programs' windows get to
    // draw over their backgrounds; no later than kQuietLimit after the start.
    static constexpr std::chrono::milliseconds kQuietTime{8};
    static constexpr std::chrono::milliseconds kQuietLimit{40};
    // The wait without the DAMAGE extension.
    static constexpr std::chrono::milliseconds kFixedWait{40};

    // `topLevels`: the root's children that are about to be unmapped.
    X11RepaintWatch(X11Connection& connection, const std::vector<xcb_window_t>& topLevels);
    ~X11RepaintWatch();
    X11RepaintWatch(const X11RepaintWatch&) = delete;
    X11RepaintWatch& operator=(const X11RepaintWatch&) = delete;

    // One event read from the connection; damage reports are taken in.
    void handle(const xcb_generic_event_t& event);
    // The top-level window has been unmapped (or destroyed).
    void topLevelGone(xcb_window_t window);
    // Waits until the uncovered area has been repainted, or the limit.
    // Returns whether the repaint was seen (false after a time-out or without
    // the extension).
    bool waitForRepaint();

    // The area that has to be drawn again, in root coordinates.
    const QRegion& uncovered() const { return uncovered_; }

private:
    struct Hiding {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect rect;
        bool gone = false;
    };

    void survey(const std::vector<xcb_window_t>& topLevels);
    bool covered() const;

    X11Connection& connection_;
    std::uint8_t damageEvent_ = 0; // first event code of the extension
    std::uint32_t damage_ = 0;     // 0: no extension
    std::vector<Hiding> hiding_;
    QRegion uncovered_;
    QRegion drawn_;
    // Whether another program's window lies under part of the area.
    bool windowsBelow_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace platform::x11
