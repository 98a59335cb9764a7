// A separate process owning solid-coloured, titled windows for the capture
// tests. Each argument describes one window:
//   title|instance|class|x|y|width|height|rrggbb[|type]
// ("-" for no title; type "dock" marks a panel, "late:<ms>" a window without
// a background that draws itself that long after each exposure, as a slow
// client does). Once every window is mapped
// and painted it prints "ready" and the window ids on one line, then keeps
// painting, and prints "key <window> <keycode>" for each key pressed in one
// of its windows, until its standard input closes.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace {

struct WindowPlan {
    std::string title, instance, className, type;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    bool hasTitle = true;
    // Delay in milliseconds from an exposure to the drawing; 0 means the window has a server-side
    // background and is painted at once.
    int lateMs = 0;
};

using Clock = std::chrono::steady_clock;

// Empty parts are kept, so fields stay at fixed positions: "a||b" gives three parts and "a|" gives
// "a" and an empty one.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Format 8 counts the length in bytes, so the value may contain zero bytes, which the window class
// relies on.
void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& value) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, value.size(), value.data());
}

// The colour is the foreground set in the graphics context; the plan supplies only the size.
void paint(xcb_connection_t* c, xcb_window_t w, xcb_gcontext_t gc, const WindowPlan& plan) {
    const xcb_rectangle_t all{0, 0, std::uint16_t(plan.width), std::uint16_t(plan.height)};
    xcb_poly_fill_rectangle(c, w, gc, 1, &all);
}

} // namespace

// Parses all arguments before connecting, creates the windows, then loops over X events, due
// paints and standard input. It returns 2 for a bad description, 3 without a display, 4 when the
// connection is lost and 0 once standard input ends.
int main(int argc, char** argv) {
    std::vector<WindowPlan> plans;
    for (int i = 1; i < argc; ++i) {
        const auto parts = split(argv[i], '|');
        if (parts.size() < 8) {
            std::fprintf(stderr, "bad window description: %s\n", argv[i]);
            return 2;
        }
        WindowPlan plan;
        plan.hasTitle = parts[0] != "-";
        plan.title = plan.hasTitle ? parts[0] : "";
        plan.instance = parts[1];
        plan.className = parts[2];
        plan.x = std::atoi(parts[3].c_str());
        plan.y = std::atoi(parts[4].c_str());
        plan.width = std::atoi(parts[5].c_str());
        plan.height = std::atoi(parts[6].c_str());
        plan.colour = std::uint32_t(std::strtoul(parts[7].c_str(), nullptr, 16));
        if (parts.size() > 8) plan.type = parts[8];
        // Skips the five characters of the prefix, so "late:250" gives 250.
        if (plan.type.rfind("late:", 0) == 0) plan.lateMs = std::atoi(plan.type.c_str() + 5);
        plans.push_back(plan);
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t typeDock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");

    std::vector<xcb_window_t> windows;
    std::vector<xcb_gcontext_t> contexts;
    for (const auto& plan : plans) {
        const xcb_window_t w = xcb_generate_id(c);
        // Without a background the server fills nothing in on exposure, so the window's own
        // content appears only when this program draws it.
        const std::uint32_t background = plan.lateMs ? std::uint32_t(XCB_BACK_PIXMAP_NONE) : plan.colour;
        // Either background attribute comes before the event mask in bit order, so the same array
        // serves both kinds of window.
        const std::uint32_t values[] = {background, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                        XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, plan.x, plan.y, plan.width, plan.height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          (plan.lateMs ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) | XCB_CW_EVENT_MASK, values);
        if (plan.hasTitle) {
            setText(c, w, netWmName, utf8, plan.title);
            setText(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, plan.title);
        }
        // The property holds two strings, each ended by a zero byte. They are appended as
        // characters, since a string literal would stop at the zero.
        const std::string wmClass = plan.instance + '\0' + plan.className + '\0';
        setText(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
        const std::uint32_t pid = std::uint32_t(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (plan.type == "dock")
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, windowType, XCB_ATOM_ATOM, 32, 1, &typeDock);
        // WM_NORMAL_HINTS: user-given position and size, so the window manager keeps them.
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2; // USPosition | USSize
        hints[1] = std::uint32_t(plan.x);
        hints[2] = std::uint32_t(plan.y);
        hints[3] = std::uint32_t(plan.width);
        hints[4] = std::uint32_t(plan.height);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                            hints);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, w, XCB_GC_FOREGROUND, &plan.colour);
        xcb_map_window(c, w);
        windows.push_back(w);
        contexts.push_back(gc);
    }
    xcb_flush(c);

    // Shares its index with plans, windows, contexts and due. An entry turns true at the first
    // paint and stays so.
    std::vector<bool> shown(windows.size(), false);
    // When each late window draws next.
    std::vector<std::optional<Clock::time_point>> due(windows.size());
    // Without windows no exposure would ever arrive to trigger the announcement, so it is made
    // here.
    bool announced = windows.empty();
    if (announced) {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client; masking it treats those like the
            // server's own.
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                std::printf("key %u %u\n", key->event, unsigned(key->detail));
                // Output to a pipe is buffered in blocks, so without the flush the reader would
                // not see the line in time.
                std::fflush(stdout);
            }
            if ((event->response_type & 0x7F) == XCB_EXPOSE) {
                const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
                for (std::size_t i = 0; i < windows.size(); ++i) {
                    if (windows[i] != expose->window) continue;
                    if (plans[i].lateMs) {
                        // Only the first exposure starts the clock. With a delay of 200 ms,
                        // exposures at 0 and 150 ms lead to one paint at about 200 ms.
                        if (!due[i]) due[i] = Clock::now() + std::chrono::milliseconds(plans[i].lateMs);
                        continue;
                    }
                    paint(c, windows[i], contexts[i], plans[i]);
                    shown[i] = true;
                }
            }
            std::free(event);
        }
        // Sleeping is capped at one second, so events that xcb queued while it waited for a reply,
        // which the socket no longer signals, still get handled.
        int timeout = 1000;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (!due[i]) continue;
            // Rounding up keeps a paint from coming early: with 0.4 ms left the loop waits 1 ms,
            // where rounding down would draw now.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due[i] - Clock::now()).count();
            if (left > 0) {
                timeout = std::min(timeout, int(left));
                continue;
            }
            paint(c, windows[i], contexts[i], plans[i]);
            shown[i] = true;
            due[i].reset();
        }
        // Sends the paints out before the loop goes to sleep; otherwise they could sit in xcb's
        // buffer.
        xcb_flush(c);
        if (!announced && std::find(shown.begin(), shown.end(), false) == shown.end()) {
            // A round trip so the paint has reached the server before anyone looks.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::printf("ready");
            for (const auto w : windows) std::printf(" %u", w);
            std::printf("\n");
            std::fflush(stdout);
            announced = true;
        }
        if (xcb_connection_has_error(c)) return 4;
        ::poll(fds, 2, timeout);
        // A closed pipe may report only a hang-up, so both flags lead to the read. Its result of 0
        // ends the loop, while actual input is discarded.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
        }
    }
    // Closing the connection makes the server destroy the windows.
    xcb_disconnect(c);
    return 0;
}
