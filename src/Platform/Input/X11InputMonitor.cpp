/*
 * Connects to the X server, selects raw input events on the root window and turns them into calls
 * of the click and chord handlers. The constructor prepares everything in State and starts the
 * thread last; from then on run() drains the events connection and passes each XInput event to
 * State::handle(), which calls the handlers on that thread. pointerPosition() uses a second
 * connection under a mutex, so callers on other threads don't touch the one the event loop reads.
 * The destructor wakes the loop through an eventfd and joins it before State is released.
 */
#include "Platform/Input/X11InputMonitor.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include "Platform/DisplaySession.hpp"
#include "Platform/MonotonicClock.hpp"

namespace platform {

namespace {

constexpr std::uint32_t kLeftButton = 1;
constexpr std::uint32_t kEscapeKeysym = 0xff1b;

// xcb hands out replies and errors as malloc'd memory, so they are released with free() rather
// than delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

enum class ModifierKey { none, control, alt, shift, super };

ModifierKey modifierOf(xcb_keysym_t keysym) {
    switch (keysym) {
    case 0xffe3:
    case 0xffe4: return ModifierKey::control; // Control_L/R
    case 0xffe9:
    case 0xffea:
    case 0xffe7:
    case 0xffe8: return ModifierKey::alt; // Alt, Meta
    case 0xffe1:
    case 0xffe2: return ModifierKey::shift;
    case 0xffeb:
    case 0xffec:
    case 0xffed:
    case 0xffee: return ModifierKey::super; // Super, Hyper
    default: return ModifierKey::none;
    }
}

xcb_connection_t* connect(xcb_screen_t** screen) {
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for and the
    // failed connection still has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        throw std::runtime_error("Cannot connect to the X display to watch clicks and keys.");
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < number; ++i) xcb_screen_next(&it);
    *screen = it.data;
    return c;
}

} // namespace

struct X11InputMonitor::State {
    InputMonitorHandlers handlers;
    xcb_connection_t* events = nullptr;
    xcb_connection_t* queries = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_screen_t* queryScreen = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    std::uint8_t opcode = 0;
    int wake = -1;
    // Held modifier keys by key code; counted so left and right keys add up.
    std::array<ModifierKey, 256> heldModifier{};
    KeyModifiers initial;

    // Also cleans up after a constructor that throws halfway, hence the test of each member. The
    // symbol table was allocated on the events connection, so it goes first.
    ~State() {
        if (symbols) xcb_key_symbols_free(symbols);
        if (events) xcb_disconnect(events);
        if (queries) xcb_disconnect(queries);
        if (wake >= 0) close(wake);
    }

    // Each physical key has its own slot: with both Ctrl keys down, releasing one leaves the
    // other's slot set and control stays true.
    KeyModifiers held() const {
        KeyModifiers m = initial;
        for (const ModifierKey key : heldModifier) {
            m.control |= key == ModifierKey::control;
            m.alt |= key == ModifierKey::alt;
            m.shift |= key == ModifierKey::shift;
            m.super |= key == ModifierKey::super;
        }
        return m;
    }

    std::optional<QPoint> pointer(xcb_connection_t* c, xcb_window_t root, std::uint16_t* mask = nullptr) {
        Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
        if (!reply) return std::nullopt;
        if (mask) *mask = reply->mask;
        return QPoint(reply->root_x, reply->root_y);
    }

    void handle(const xcb_ge_generic_event_t* event) {
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        const double now = monotonicSeconds();
        switch (event->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS:
            // Raw events carry no pointer position, so it is asked for while the press is handled;
            // if the query fails, the click is dropped.
            if (raw->detail == kLeftButton && handlers.onClick)
                if (const auto at = pointer(events, screen->root)) handlers.onClick({*at, now});
            break;
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE: {
            // Key codes index the 256 slots of heldModifier, so larger details are ignored.
            if (raw->detail > 255) break;
            const auto keycode = static_cast<xcb_keycode_t>(raw->detail);
            // Column 0 is the symbol without Shift: Ctrl+Shift+S reports the keysym of a
            // lower-case s (0x73), with control and shift set.
            const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, keycode, 0);
            const ModifierKey modifier = modifierOf(keysym);
            const bool press = event->event_type == XCB_INPUT_RAW_KEY_PRESS;
            if (modifier != ModifierKey::none) {
                heldModifier[keycode] = press ? modifier : ModifierKey::none;
                // Once a modifier is let go, the state read at the start is stale.
                if (!press) initial = {};
                break;
            }
            if (!press || !handlers.onKeyChord) break;
            const KeyModifiers modifiers = held();
            if (modifiers.chord() || keysym == kEscapeKeysym) handlers.onKeyChord({keysym, modifiers, now});
            break;
        }
        default: break;
        }
    }
};

X11InputMonitor::X11InputMonitor(InputMonitorHandlers handlers) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.handlers = std::move(handlers);
    s.events = connect(&s.screen);
    s.queries = connect(&s.queryScreen);
    xcb_connection_t* c = s.events;

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) throw std::runtime_error("The X server has no XInput extension.");
    s.opcode = extension->major_opcode;
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2) throw std::runtime_error("The X server has no XInput 2.");

    // Without onKeyChord no key events are selected, so the key branch of handle() isn't reached
    // and symbols may stay null.
    std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (s.handlers.onKeyChord) {
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
        s.symbols = xcb_key_symbols_alloc(c);
        std::uint16_t state = 0;
        // If this query fails, state stays 0 and monitoring starts as if no modifier were held.
        s.pointer(c, s.screen->root, &state);
        s.initial.shift = state & XCB_MOD_MASK_SHIFT;
        s.initial.control = state & XCB_MOD_MASK_CONTROL;
        s.initial.alt = state & XCB_MOD_MASK_1;
        s.initial.super = state & XCB_MOD_MASK_4;
    }
    // The request reads the mask words straight after the header, so both sit in one struct; the 1
    // is the number of 32-bit mask words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    // The checked request waits for the server's verdict, so a refusal throws here instead of
    // turning up later in the event loop.
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, s.screen->root, 1, &selection.head)));
    if (error) throw std::runtime_error("The X server refused to report raw input events.");

    s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wake < 0) throw std::runtime_error("Cannot create the input monitor's wake-up descriptor.");
    // The new thread uses State without a lock, so every member must be set before this.
    thread_ = std::thread([this] { run(); });
}

X11InputMonitor::~X11InputMonitor() {
    const std::uint64_t one = 1;
    // Makes the descriptor readable, which ends the endless poll() in run(). A handler must not
    // destroy the monitor, as the thread would then be joining itself.
    [[maybe_unused]] const auto written = write(state_->wake, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
}

std::optional<QPoint> X11InputMonitor::pointerPosition() {
    std::lock_guard lock(queryMutex_);
    return state_->pointer(state_->queries, state_->queryScreen->root);
}

void X11InputMonitor::run() {
    State& s = *state_;
    std::array<pollfd, 2> fds{{{xcb_get_file_descriptor(s.events), POLLIN, 0}, {s.wake, POLLIN, 0}}};
    for (;;) {
        // Drained before each poll(): the pointer query in handle() can pull events off the socket
        // into xcb's queue, where poll() wouldn't see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(s.events)) {
            const bool generic = (event->response_type & 0x7f) == XCB_GE_GENERIC;
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic && ge->extension == s.opcode) s.handle(ge);
            std::free(event);
        }
        // A null event means either an empty queue or a broken connection; the latter ends the
        // thread.
        if (xcb_connection_has_error(s.events)) return;
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;
    }
}

std::unique_ptr<InputEventMonitor> makeInputEventMonitor(InputMonitorHandlers handlers) {
    // An unsuitable session is turned down with its own explanation before any connection is
    // opened.
    const DisplaySession session = DisplaySession::current();
    if (!session.canMonitorInput())
        throw std::runtime_error(session.unavailableText(DisplaySession::Facility::inputMonitor));
    return std::make_unique<X11InputMonitor>(std::move(handlers));
}

} // namespace platform
