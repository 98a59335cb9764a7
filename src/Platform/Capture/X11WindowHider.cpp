#include "Platform/Capture/X11WindowHider.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Platform/X11/X11Connection.hpp"

namespace platform::x11 {

namespace {

constexpr std::chrono::milliseconds kUnmapTimeout{1000};
constexpr std::chrono::milliseconds kMapTimeout{1000};
// Windows uncovered by the hidden ones repaint on their own clock; the root
// background is immediate, application windows take a moment.
constexpr std::chrono::milliseconds kRepaintSettle{40};
constexpr int kMaxTreeDepth = 16;

void selectStructureEvents(xcb_connection_t* connection, xcb_window_t window, bool on) {
    const std::uint32_t mask = on ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

X11WindowHider::X11WindowHider(X11Connection& connection, const std::vector<std::uint32_t>& windows)
    : connection_(connection) {
    if (windows.empty()) return;
    xcb_connection_t* c = connection_.get();
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const auto window : windows) cookies.push_back(xcb_get_window_attributes(c, window));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const bool duplicate = std::any_of(hidden_.begin(), hidden_.end(), [&](const Hidden& h) {
            return h.window == windows[i];
        });
        if (!duplicate) hidden_.push_back({windows[i], topLevelOf(windows[i])});
    }
    if (hidden_.empty()) return;

    connection_.discardEvents();
    for (const auto& entry : hidden_) {
        selectStructureEvents(c, entry.window, true);
        if (entry.topLevel != entry.window) selectStructureEvents(c, entry.topLevel, true);
    }
    for (const auto& entry : hidden_) xcb_unmap_window(c, entry.window);

    const auto handle = [this](const xcb_generic_event_t& event) {
        const auto type = event.response_type & 0x7F;
        xcb_window_t gone = XCB_WINDOW_NONE;
        if (type == XCB_UNMAP_NOTIFY)
            gone = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        else if (type == XCB_DESTROY_NOTIFY)
            gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        for (auto& entry : hidden_) {
            if (gone == entry.window) entry.windowGone = true;
            if (gone == entry.topLevel) entry.topLevelGone = true;
        }
    };
    const auto allGone = [this] {
        return std::all_of(hidden_.begin(), hidden_.end(), [](const Hidden& h) {
            return h.windowGone && (h.topLevelGone || h.topLevel == h.window);
        });
    };
    connection_.waitForEvents(handle, allGone, kUnmapTimeout);
    std::this_thread::sleep_for(kRepaintSettle);
}

X11WindowHider::~X11WindowHider() {
    if (hidden_.empty()) return;
    xcb_connection_t* c = connection_.get();
    for (const auto& entry : hidden_) xcb_map_window(c, entry.window);
    const auto handle = [this](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_MAP_NOTIFY) return;
        const auto window = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        for (auto& entry : hidden_)
            if (entry.window == window) entry.mappedAgain = true;
    };
    const auto allBack = [this] {
        return std::all_of(hidden_.begin(), hidden_.end(),
                           [](const Hidden& h) { return h.mappedAgain; });
    };
    connection_.waitForEvents(handle, allBack, kMapTimeout);
    for (const auto& entry : hidden_) {
        selectStructureEvents(c, entry.window, false);
        if (entry.topLevel != entry.window) selectStructureEvents(c, entry.topLevel, false);
    }
    xcb_flush(c);
    connection_.discardEvents();
}

xcb_window_t X11WindowHider::topLevelOf(xcb_window_t window) {
    xcb_connection_t* c = connection_.get();
    xcb_window_t current = window;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return current;
        current = tree->parent;
    }
    return current;
}

} // namespace platform::x11
