/*
 * Answers other X clients' requests for the clipboard over xcb. acquire has to succeed before run,
 * since it sets up the connection, the atoms, the chunk size and the ownership time that the
 * handlers rely on. run then hands each event to a handler: a request is refused, answered in one
 * property, or entered in transfers_, which later property deletions move forward. Losing the
 * selection only sets lost_, so that open transfers can still finish. formats_ and formatAtoms_
 * run in parallel, and one index serves both.
 */
#include "ClipboardKeeper/SelectionOwner.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace platform::keeper {
namespace {

// Upper bound for one property write; the server's request limit can lower it.
constexpr std::size_t kMaxChunkBytes = 256 * 1024;
// Room for the request's own header beside the data.
constexpr std::size_t kRequestHeaderSlackBytes = 64;
// Also how soon an idle loop notices a stalled transfer.
constexpr int kPollIntervalMilliseconds = 1000;
// Counted from the last chunk, not from the start, so a slow but moving transfer survives.
constexpr auto kStalledTransferTimeout = std::chrono::seconds(30);
constexpr const char* kTimestampProperty = "_GLIMRA_CLIPBOARD_KEEPER";

} // namespace

SelectionOwner::SelectionOwner(std::vector<Format> formats) : formats_(std::move(formats)) {}

SelectionOwner::~SelectionOwner() {
    // xcb_connect hands back an object even when it fails, and that needs releasing too.
    // Disconnecting also ends our window and with it the ownership.
    if (connection_) xcb_disconnect(connection_);
}

// A blocking round trip. The 0 asks the server to create a missing atom, so XCB_ATOM_NONE here
// means the request failed.
xcb_atom_t SelectionOwner::intern(const std::string& name) {
    const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Call it once per object: it fills connection_ and appends to formatAtoms_. A failed attempt
// leaves the connection for the destructor to close.
bool SelectionOwner::acquire(std::string& reason) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        reason = "cannot connect to the X server";
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        reason = "no X screen";
        return false;
    }

    clipboard_ = intern("CLIPBOARD");
    targets_ = intern("TARGETS");
    timestamp_ = intern("TIMESTAMP");
    incr_ = intern("INCR");
    const xcb_atom_t stampProperty = intern(kTimestampProperty);
    // Same order as formats_, as handleRequest turns a position here into an index there.
    for (const auto& format : formats_) formatAtoms_.push_back(intern(format.first));
    if (clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE || incr_ == XCB_ATOM_NONE ||
        std::find(formatAtoms_.begin(), formatAtoms_.end(), XCB_ATOM_NONE) != formatAtoms_.end()) {
        reason = "cannot intern atoms";
        return false;
    }

    // The limit comes in units of four bytes. With 65535 units that is 262140 bytes, less 64 gives
    // 262076, just below the 262144 cap; with a larger limit the cap decides.
    const std::size_t maxRequestBytes = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
    chunkBytes_ = std::min(kMaxChunkBytes, maxRequestBytes - kRequestHeaderSlackBytes);

    // Never mapped: the window only holds the selection and receives events. Without the property
    // mask the wait below would get no notification.
    window_ = xcb_generate_id(connection_);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, 0, window_, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);

    // A server timestamp for the ownership: the time of our own property change.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, stampProperty, XCB_ATOM_STRING, 8, 0, "");
    // Waiting doesn't send buffered requests, so without the flush the loop could block for good.
    xcb_flush(connection_);
    // Ends with a null event when the connection breaks, which leaves acquiredAt_ at 0.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        // The top bit marks events sent by another client and isn't part of the type.
        const bool found = (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                           reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window_;
        if (found) acquiredAt_ = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (found) break;
    }
    if (acquiredAt_ == 0) {
        reason = "no timestamp from the X server";
        return false;
    }

    // The server ignores an outdated timestamp without an error, so the only way to know is to ask
    // who the owner is.
    xcb_set_selection_owner(connection_, window_, clipboard_, acquiredAt_);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
    const bool owned = owner && owner->owner == window_;
    std::free(owner);
    if (!owned) {
        reason = "another client holds the clipboard";
        return false;
    }
    return true;
}

void SelectionOwner::run() {
    const int fd = xcb_get_file_descriptor(connection_);
    while (true) {
        // Empties xcb's own queue before sleeping: events already read from the socket would not
        // wake poll.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & ~0x80) {
            case XCB_SELECTION_REQUEST: handleRequest(*reinterpret_cast<xcb_selection_request_event_t*>(event)); break;
            case XCB_PROPERTY_NOTIFY:
                handlePropertyNotify(*reinterpret_cast<xcb_property_notify_event_t*>(event));
                break;
            case XCB_SELECTION_CLEAR:
                if (reinterpret_cast<xcb_selection_clear_event_t*>(event)->selection == clipboard_) lost_ = true;
                break;
            default: break; // errors of vanished requestors end as stalled transfers
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection_)) return;
        dropStalledTransfers();
        if (lost_ && transfers_.empty()) return;
        xcb_flush(connection_);
        // The result doesn't matter: a timeout, a signal and new data all lead to another round.
        pollfd descriptor{fd, POLLIN, 0};
        ::poll(&descriptor, 1, kPollIntervalMilliseconds);
    }
}

// Each path ends in exactly one notify, after the property has been written, because the requestor
// reads it on that message.
void SelectionOwner::handleRequest(const xcb_selection_request_event_t& request) {
    // Obsolete clients pass no property; the target then names it.
    const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    // A request from before our ownership was meant for the previous owner. XCB_CURRENT_TIME is 0
    // and would look older than anything, hence the exception.
    const bool tooEarly = request.time != XCB_CURRENT_TIME && request.time < acquiredAt_;
    if (lost_ || request.selection != clipboard_ || tooEarly) {
        notify(request, XCB_ATOM_NONE);
        return;
    }
    if (request.target == targets_) {
        std::vector<xcb_atom_t> list{targets_, timestamp_};
        list.insert(list.end(), formatAtoms_.begin(), formatAtoms_.end());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
        notify(request, property);
        return;
    }
    if (request.target == timestamp_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &acquiredAt_);
        notify(request, property);
        return;
    }
    // With a duplicate target name the first format is served.
    const auto found = std::find(formatAtoms_.begin(), formatAtoms_.end(), request.target);
    if (found == formatAtoms_.end()) {
        notify(request, XCB_ATOM_NONE);
        return;
    }
    const auto index = static_cast<std::size_t>(found - formatAtoms_.begin());
    const std::string& data = formats_[index].second;
    if (data.size() <= chunkBytes_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                            static_cast<std::uint32_t>(data.size()), data.data());
        notify(request, property);
        return;
    }

    // Large data goes in pieces: announce INCR, then write a chunk each time
    // the requestor deletes the property.
    transfers_.erase(
        std::remove_if(transfers_.begin(), transfers_.end(),
                       [&](const Transfer& t) { return t.requestor == request.requestor && t.property == property; }),
        transfers_.end());
    // Deletions happen on the requestor's window, so its events are needed, and before the
    // announcement, or the first deletion could be missed.
    const std::uint32_t requestorMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &requestorMask);
    const auto total = static_cast<std::uint32_t>(data.size());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &total);
    notify(request, property);
    // The offset stays 0 until the requestor deletes the INCR announcement. The erase above keeps
    // one transfer per window and property.
    transfers_.push_back({request.requestor, property, request.target, index, 0, std::chrono::steady_clock::now()});
}

void SelectionOwner::handlePropertyNotify(const xcb_property_notify_event_t& event) {
    // Our own writes raise this event as well; only a deletion asks for more.
    if (event.state != XCB_PROPERTY_DELETE) return;
    for (std::size_t i = 0; i < transfers_.size(); ++i) {
        Transfer& transfer = transfers_[i];
        if (transfer.requestor != event.window || transfer.property != event.atom) continue;
        const std::string& data = formats_[transfer.format].second;
        // For 600000 bytes and chunks of 262144 the counts are 262144, 262144, 75712 and finally
        // 0.
        const std::size_t count = std::min(chunkBytes_, data.size() - transfer.offset);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                            static_cast<std::uint32_t>(count), data.data() + transfer.offset);
        transfer.offset += count;
        transfer.lastActivity = std::chrono::steady_clock::now();
        // The empty chunk ends the transfer.
        if (count == 0) transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase may have invalidated `transfer`, and no second entry can match.
        return;
    }
}

void SelectionOwner::notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t event{};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    // An X event is always 32 bytes on the wire and the struct is shorter, so the rest goes out as
    // zeros.
    char buffer[32] = {};
    static_assert(sizeof(event) <= sizeof(buffer));
    std::memcpy(buffer, &event, sizeof(event));
    // With an empty mask the event goes to the client that created the window.
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
}

// Without this a requestor that vanished midway would keep run from returning after the selection
// is lost.
void SelectionOwner::dropStalledTransfers() {
    const auto now = std::chrono::steady_clock::now();
    transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                    [&](const Transfer& t) { return now - t.lastActivity > kStalledTransferTimeout; }),
                     transfers_.end());
}

} // namespace platform::keeper
