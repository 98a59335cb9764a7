#pragma once
// Owns the CLIPBOARD selection on one X connection and serves a fixed set of
// formats until another client takes the selection. Single-threaded: the
// keeper's main loop is the only user.

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace platform::keeper {

class SelectionOwner {
public:
    using Format = std::pair<std::string, std::string>; // target name, bytes

    explicit SelectionOwner(std::vector<Format> formats);
    ~SelectionOwner();
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    // Connects and takes the selection; false (with a reason) when either fails.
    bool acquire(std::string& reason);
    // Serves requests until the selection is lost and every transfer in flight
    // has finished (or stalled), or the X connection breaks.
    void run();

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::size_t format; // index into formats_
        std::size_t offset;
        std::chrono::steady_clock::time_point lastActivity;
    };

    xcb_atom_t intern(const std::string& name);
    void handleRequest(const xcb_selection_request_event_t& request);
    void handlePropertyNotify(const xcb_property_notify_event_t& event);
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property);
    void sendChunk(Transfer& transfer);
    void dropStalledTransfers();

    std::vector<Format> formats_;
    std::vector<xcb_atom_t> formatAtoms_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_timestamp_t acquiredAt_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, timestamp_ = 0, incr_ = 0, atom_ = 0, integer_ = 0;
    std::size_t chunkBytes_ = 0;
    std::vector<Transfer> transfers_;
    bool lost_ = false;
};

} // namespace platform::keeper
