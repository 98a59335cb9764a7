#include "Platform/X11/X11ShmSegment.hpp"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include "Platform/X11/X11Connection.hpp"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kAllPlanes = ~0u;
constexpr std::size_t kBytesPerPixel = 4;

} // namespace

bool X11ShmSegment::supported(xcb_connection_t* connection) {
    Reply<xcb_shm_query_version_reply_t> reply(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return reply != nullptr;
}

bool X11ShmSegment::reserve(std::size_t bytes) {
    if (data_ && size_ >= bytes) return true;
    release();
    if (bytes == 0) return false;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    Reply<xcb_generic_error_t> error(
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, id, 0)));
    // Marked for removal now: the segment goes with its last user, even when
    // this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(data);
        return false;
    }
    // Our side's page tables now, not a fault per page on the first frame's
    // read (tens of milliseconds for a large screen). Only a cost saved: an
    // older kernel refuses it and the pages come on first touch.
    madvise(data, bytes, MADV_POPULATE_READ);
    segment_ = segment;
    data_ = static_cast<std::uint8_t*>(data);
    size_ = bytes;
    return true;
}

const std::uint8_t* X11ShmSegment::read(xcb_drawable_t drawable, const QRect& rect) {
    if (!data_ || rect.isEmpty()) return nullptr;
    if (std::size_t(rect.width()) * std::size_t(rect.height()) * kBytesPerPixel > size_) return nullptr;
    xcb_generic_error_t* rawError = nullptr;
    Reply<xcb_shm_get_image_reply_t> reply(
        xcb_shm_get_image_reply(connection_,
                                xcb_shm_get_image(connection_, drawable, rect.x(), rect.y(), rect.width(),
                                                  rect.height(), kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
                                &rawError));
    Reply<xcb_generic_error_t> error(rawError);
    return reply ? data_ : nullptr;
}

void X11ShmSegment::release() {
    if (data_) {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        shmdt(data_);
    }
    segment_ = 0;
    data_ = nullptr;
    size_ = 0;
}

} // namespace platform::x11
