#pragma once
// One MIT-SHM segment shared with the X server, so screen reads land in our
// memory instead of travelling through the socket. Used by the still capture
// backend and the recording frame grabber. Not thread-safe: its owner
// serialises every use on the connection it was made for, and destroys it
// before that connection.

#include <cstddef>
#include <cstdint>

#include <QRect>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

class X11ShmSegment {
public:
    // Whether the server offers MIT-SHM at all.
    static bool supported(xcb_connection_t* connection);

    explicit X11ShmSegment(xcb_connection_t* connection) : connection_(connection) {}
    ~X11ShmSegment() { release(); }
    X11ShmSegment(const X11ShmSegment&) = delete;
    X11ShmSegment& operator=(const X11ShmSegment&) = delete;

    // Makes the segment hold at least `bytes`, replacing a smaller one; false
    // when the system or the server refuses.
    bool reserve(std::size_t bytes);
    // Reads `rect` of `drawable` (Z pixmap, 32 bits a pixel, rows packed) into
    // the segment and returns its pixels; nullptr when nothing is reserved, the
    // rectangle does not fit, or the server refused.
    const std::uint8_t* read(xcb_drawable_t drawable, const QRect& rect);

private:
    void release();

    xcb_connection_t* connection_;
    xcb_shm_seg_t segment_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace platform::x11
