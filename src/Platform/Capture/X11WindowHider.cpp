/*
 * Unmaps windows so that a grab shows what lies below them, and later maps them again with their
 * states, stacking order and focus. The constructor records what has to come back, subscribes to
 * the windows' events, unmaps them, and waits until they are gone and the area is repainted.
 * restore() goes the other way: it writes the properties the window manager reads while mapping,
 * maps, waits, and then asks for the old order and active window. hidden_ links the two halves,
 * and the destructor calls restore(), so windows still listed there come back at the latest then.
 * The waits have time limits; when one runs out, the work goes on with what was reached.
 */
#include "Platform/Capture/X11WindowHider.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Platform/Capture/X11RepaintWatch.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11WindowProperties.hpp"

namespace platform::x11 {

namespace {

constexpr std::chrono::milliseconds kUnmapTimeout{1000};
constexpr std::chrono::milliseconds kMapTimeout{1000};
// How long the window manager gets to restack and refocus as asked.
constexpr std::chrono::milliseconds kSettleTimeout{1000};
constexpr int kMaxTreeDepth = 16;
// EWMH: requests that come from a pager, which the user drives.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kStackAbove = 0; // XCB_STACK_MODE_ABOVE
constexpr std::uint32_t kStackBelow = 1; // XCB_STACK_MODE_BELOW

// Sets the whole mask this client has on the window, replacing its earlier one, so
// XCB_EVENT_MASK_NO_EVENT ends the subscription. Masks of other clients are not touched.
void selectEvents(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask) {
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
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        // Windows that are gone or not on the screen are left out, so restore() never maps one
        // that was already hidden before.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const bool duplicate =
            std::any_of(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.window == windows[i]; });
        if (duplicate) continue;
        Hidden entry;
        entry.window = windows[i];
        // With a window manager that puts frames around windows this is the frame, which has to go
        // as well before anything below shows.
        entry.topLevel = topLevelOf(windows[i]);
        hidden_.push_back(entry);
    }
    if (hidden_.empty()) return;

    atoms_.clientListStacking = connection_.atoms().netClientListStacking;
    atoms_.activeWindow = internAtom(c, "_NET_ACTIVE_WINDOW");
    atoms_.restackWindow = internAtom(c, "_NET_RESTACK_WINDOW");
    atoms_.userTime = internAtom(c, "_NET_WM_USER_TIME");
    atoms_.userTimeWindow = internAtom(c, "_NET_WM_USER_TIME_WINDOW");
    atoms_.state = internAtom(c, "_NET_WM_STATE");
    atoms_.desktop = internAtom(c, "_NET_WM_DESKTOP");
    // Order and active window are read before the first unmap, because the window manager changes
    // both once the windows go.
    stacking_ = stackingOrder();
    active_ = activeWindow();
    for (auto& entry : hidden_) {
        // Windows the window manager doesn't list, such as menus that bypass it, are only unmapped
        // and mapped; the property and stacking steps skip them.
        entry.managed = std::find(stacking_.begin(), stacking_.end(), entry.window) != stacking_.end();
        if (!entry.managed) continue;
        // A client may keep its user time on a separate window, named by a property. Reading and
        // writing have to use the same one, so the choice is stored.
        entry.userTimeWindow = entry.window;
        if (const auto holder = wordsProperty(c, entry.window, atoms_.userTimeWindow, XCB_ATOM_WINDOW);
            holder && !holder->empty() && (*holder)[0] != XCB_WINDOW_NONE)
            entry.userTimeWindow = (*holder)[0];
        if (const auto time = wordsProperty(c, entry.userTimeWindow, atoms_.userTime, XCB_ATOM_CARDINAL);
            time && !time->empty())
            entry.userTime = (*time)[0];
        // Window managers remove the state and desktop properties when a window is withdrawn, so
        // they have to be saved before the unmap.
        entry.states = wordsProperty(c, entry.window, atoms_.state, XCB_ATOM_ATOM);
        entry.desktop = wordsProperty(c, entry.window, atoms_.desktop, XCB_ATOM_CARDINAL);
    }

    // Old events are dropped before the new subscriptions, so that none of them is taken for an
    // answer to the unmaps below.
    connection_.discardEvents();
    for (const auto& entry : hidden_) {
        selectEvents(c, entry.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        // The window manager unmaps the frame in a step of its own after the client window, so the
        // frame needs its own subscription.
        if (entry.topLevel != entry.window) selectEvents(c, entry.topLevel, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    std::vector<xcb_window_t> topLevels;
    for (const auto& entry : hidden_)
        if (std::find(topLevels.begin(), topLevels.end(), entry.topLevel) == topLevels.end())
            topLevels.push_back(entry.topLevel);
    // Built while the windows are still mapped, since it measures what they cover and must receive
    // damage from the first repaint on. A frame that holds several of the windows is passed once.
    X11RepaintWatch repaint(connection_, topLevels);
    for (const auto& entry : hidden_) xcb_unmap_window(c, entry.window);

    const auto handle = [this, &repaint](const xcb_generic_event_t& event) {
        repaint.handle(event);
        const auto type = event.response_type & 0x7F;
        xcb_window_t gone = XCB_WINDOW_NONE;
        if (type == XCB_UNMAP_NOTIFY)
            gone = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        else if (type == XCB_DESTROY_NOTIFY)
            gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        if (gone == XCB_WINDOW_NONE) return;
        // One id can settle several entries: a window without a frame is its own top level, and
        // windows may share a frame.
        for (auto& entry : hidden_) {
            if (gone == entry.window) entry.windowGone = true;
            if (gone == entry.topLevel) entry.topLevelGone = true;
        }
        // Passed on at the event's place in the stream, so damage read before it still counts as
        // the window's own drawing and damage read after it as repaint.
        repaint.topLevelGone(gone);
    };
    const auto allGone = [this] {
        return std::all_of(hidden_.begin(), hidden_.end(),
                           [](const Hidden& h) { return h.windowGone && (h.topLevelGone || h.topLevel == h.window); });
    };
    connection_.waitForEvents(handle, allGone, kUnmapTimeout);
    // What was below has to be on the screen again before the grab.
    repaint.waitForRepaint();
}

X11WindowHider::~X11WindowHider() { restore(); }

// Brings windows back: without `only` all of them, with it just the listed ones. The others are
// forgotten and stay unmapped, as no later call knows them. hidden_ ends up empty on each path, so
// a second call, or the destructor after this one, does nothing.
void X11WindowHider::restore(const std::optional<std::vector<std::uint32_t>>& only) {
    if (hidden_.empty()) return;
    xcb_connection_t* c = connection_.get();
    if (only) {
        for (const auto& entry : hidden_) {
            const bool wanted = std::find(only->begin(), only->end(), entry.window) != only->end();
            if (wanted) continue;
            // Unsubscribed before the entries are erased, since the window ids are lost with them.
            selectEvents(c, entry.window, XCB_EVENT_MASK_NO_EVENT);
            if (entry.topLevel != entry.window) selectEvents(c, entry.topLevel, XCB_EVENT_MASK_NO_EVENT);
        }
        std::erase_if(hidden_,
                      [&](const Hidden& h) { return std::find(only->begin(), only->end(), h.window) == only->end(); });
        if (hidden_.empty()) {
            // With nothing left to map, no later step would send the queued unsubscribe requests.
            xcb_flush(c);
            return;
        }
    }
    // Both sets of properties go out before the map requests. The server handles one client's
    // requests in order, so the window manager finds them in place when it learns of the mapping.
    comeBackUnfocused();
    comeBackWithTheirStates();
    for (const auto& entry : hidden_) xcb_map_window(c, entry.window);
    const auto handle = [this](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_MAP_NOTIFY) return;
        const auto window = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        for (auto& entry : hidden_)
            if (entry.window == window) entry.mappedAgain = true;
    };
    const auto allBack = [this] {
        return std::all_of(hidden_.begin(), hidden_.end(), [](const Hidden& h) { return h.mappedAgain; });
    };
    // The stacking requests that follow concern windows the window manager has taken on again, so
    // the maps are awaited first. After the time limit the rest is still attempted.
    connection_.waitForEvents(handle, allBack, kMapTimeout);
    for (const auto& entry : hidden_) {
        selectEvents(c, entry.window, XCB_EVENT_MASK_NO_EVENT);
        if (entry.topLevel != entry.window) selectEvents(c, entry.topLevel, XCB_EVENT_MASK_NO_EVENT);
    }
    restoreStackingAndFocus();
    xcb_flush(c);
    connection_.discardEvents();
    hidden_.clear();
}

void X11WindowHider::comeBackUnfocused() {
    // A user time of 0 asks the window manager not to focus a window as it
    // maps it; the value it had is put back once the window is back.
    xcb_connection_t* c = connection_.get();
    const std::uint32_t zero = 0;
    for (const auto& entry : hidden_)
        if (entry.managed)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, entry.userTimeWindow, atoms_.userTime, XCB_ATOM_CARDINAL, 32,
                                1, &zero);
}

void X11WindowHider::comeBackWithTheirStates() {
    // A withdrawn window's states are its own to set; the window manager
    // reads them as it takes the window on again.
    xcb_connection_t* c = connection_.get();
    for (const auto& entry : hidden_) {
        if (!entry.managed) continue;
        if (entry.states)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, entry.window, atoms_.state, XCB_ATOM_ATOM, 32,
                                entry.states->size(), entry.states->data());
        // A window manager reads the desktop as the window is mapped; without it a window from
        // another desktop could turn up on the current one.
        if (entry.desktop)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, entry.window, atoms_.desktop, XCB_ATOM_CARDINAL, 32,
                                entry.desktop->size(), entry.desktop->data());
    }
}

void X11WindowHider::restoreStackingAndFocus() {
    xcb_connection_t* c = connection_.get();
    // The mapping is over, so the 0 written earlier has to go, or it would keep the window from
    // getting focus on a later map too. Where no earlier value was read, the property is deleted.
    for (const auto& entry : hidden_) {
        if (!entry.managed) continue;
        if (entry.userTime)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, entry.userTimeWindow, atoms_.userTime, XCB_ATOM_CARDINAL, 32,
                                1, &*entry.userTime);
        else
            xcb_delete_property(c, entry.userTimeWindow, atoms_.userTime);
    }

    // The order to come back to: the list from before, without the windows
    // that have gone since or stay hidden.
    const auto now = stackingOrder();
    std::vector<xcb_window_t> wanted;
    for (const xcb_window_t window : stacking_)
        if (std::find(now.begin(), now.end(), window) != now.end()) wanted.push_back(window);
    const auto isOurs = [&](xcb_window_t window) {
        return std::any_of(hidden_.begin(), hidden_.end(),
                           [&](const Hidden& h) { return h.managed && h.window == window; });
    };
    // False when no window was active before, so the focus then stays wherever it is now.
    const bool refocus = active_ && activeWindow() != active_;

    // Window managers place a window mapped again as they like, and many take
    // a restack relative to a sibling as a plain raise or lower (openbox does),
    // and activating a window raises it. Raises and lowers to the end of each
    // window's layer are what every one of them honours: raising, from the
    // lowest window that moved up to the top, each window in its old order (or
    // lowering from the highest one down, when that is fewer) rebuilds the old
    // order exactly, layer by layer.
    std::optional<std::size_t> lowest, highest;
    // Finds the span that may be out of place: our windows, and the one to be activated, since
    // activating raises it.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!isOurs(wanted[i]) && !(refocus && wanted[i] == *active_)) continue;
        if (!lowest) lowest = i;
        highest = i;
    }
    const xcb_window_t root = connection_.root();
    // Subscribed before the requests go out, so no change they cause is missed.
    selectEvents(c, root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Activation goes first because it raises the window; the restack requests after it put the
    // window back in its place.
    if (refocus) sendToRoot(*active_, atoms_.activeWindow, {kSourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
    if (lowest) {
        // With six windows A to F from the bottom and ours at C (index 2), raising would take four
        // requests (C, D, E, F) and lowering three, so C, B and A are lowered in that order, which
        // leaves A lowest.
        const std::size_t raises = wanted.size() - *lowest, lowers = *highest + 1;
        if (raises <= lowers) {
            for (std::size_t i = *lowest; i < wanted.size(); ++i)
                sendToRoot(wanted[i], atoms_.restackWindow, {kSourcePager, XCB_WINDOW_NONE, kStackAbove, 0, 0});
        } else {
            // The test runs before the decrement, so the body sees lowers - 1 down to 0 and the
            // unsigned index never wraps inside it.
            for (std::size_t i = lowers; i-- > 0;)
                sendToRoot(wanted[i], atoms_.restackWindow, {kSourcePager, XCB_WINDOW_NONE, kStackBelow, 0, 0});
        }
    }
    // Compares only windows found in both lists, so one that opens or closes meanwhile doesn't
    // hold up the wait. With A, B, C wanted and A, X, C present, both sides come to A, C.
    const auto settled = [&] {
        const auto current = stackingOrder();
        std::vector<xcb_window_t> order;
        for (const xcb_window_t window : current)
            if (std::find(wanted.begin(), wanted.end(), window) != wanted.end()) order.push_back(window);
        std::vector<xcb_window_t> still;
        for (const xcb_window_t window : wanted)
            if (std::find(current.begin(), current.end(), window) != current.end()) still.push_back(window);
        return order == still && (!refocus || activeWindow() == active_);
    };
    // Starts true so that the first call of done() looks at the order even if no event has come.
    // Later calls look again only after a property changed, since settled() asks the server each
    // time.
    bool changed = true;
    const auto handle = [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY) changed = true;
    };
    const auto done = [&] {
        if (!changed) return false;
        changed = false;
        return settled();
    };
    // With neither a restack nor a refocus no request was sent, so there is nothing to wait for.
    if (lowest || refocus) connection_.waitForEvents(handle, done, kSettleTimeout);
    selectEvents(c, root, XCB_EVENT_MASK_NO_EVENT);
}

// Sends an EWMH request. The message goes to the root, where the two masks let the window manager
// receive it, while event.window only names the window it is about. The meaning of `data` depends
// on `type`.
void X11WindowHider::sendToRoot(xcb_window_t window, xcb_atom_t type, const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t event;
    // Zeroed so that fields not set below don't go out with leftover stack contents.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    xcb_send_event(connection_.get(), 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// EWMH lists the windows from bottom to top, which the raise and lower loops rely on. The result
// is empty when the property can't be read, and then no window counts as managed.
std::vector<xcb_window_t> X11WindowHider::stackingOrder() {
    const auto words = wordsProperty(connection_.get(), connection_.root(), atoms_.clientListStacking, XCB_ATOM_WINDOW);
    return words ? std::vector<xcb_window_t>(words->begin(), words->end()) : std::vector<xcb_window_t>{};
}

// A property holding XCB_WINDOW_NONE means that nothing is active and gives the same result as a
// missing one.
std::optional<xcb_window_t> X11WindowHider::activeWindow() {
    const auto words = wordsProperty(connection_.get(), connection_.root(), atoms_.activeWindow, XCB_ATOM_WINDOW);
    if (!words || words->empty() || (*words)[0] == XCB_WINDOW_NONE) return std::nullopt;
    return (*words)[0];
}

// Climbs until the parent is the root. If a query fails or the depth limit is reached, it returns
// the window it got to, so the caller always has an id to watch, at worst the window itself.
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
