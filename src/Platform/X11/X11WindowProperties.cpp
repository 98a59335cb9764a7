/*
 * Reads window properties synchronously and turns the replies into plain values. readProperty()
 * does the round trip, wordsOf() and bytesOf() check format and copy the data out, and
 * describeWindow() and activeWindow() build on them with atoms interned beforehand by
 * EwmhAtoms::intern(). A window that vanished, a missing property and a wrong format look the same
 * to callers: no value.
 */
#include "Platform/X11/X11WindowProperties.hpp"

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform::x11 {

namespace {

// The request counts in 32-bit units. A longer value is cut here, and nothing fetches the rest.
constexpr std::uint32_t kMaxPropertyWords = 1 << 14; // 64 KiB per read

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

Reply<xcb_get_property_reply_t> readProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type) {
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, kMaxPropertyWords), nullptr));
}

} // namespace

// Creates the atom when the server does not know it yet, and waits for the reply; XCB_ATOM_NONE
// means the request failed.
xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Can return an empty vector: when the property has another type than requested, the server sends
// its format but no data. Callers therefore test empty() before taking the first item.
std::optional<std::vector<std::uint32_t>> wordsOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) return std::nullopt;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    return std::vector<std::uint32_t>(data, data + reply->value_len);
}

// Built from an explicit length, so embedded NULs survive; describeWindow() needs them to split
// WM_CLASS.
std::optional<std::string> bytesOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    return std::string(data, xcb_get_property_value_length(reply));
}

std::optional<std::vector<std::uint32_t>> wordsProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                                        xcb_atom_t type) {
    // The temporary reply lives until the end of this statement, long enough for wordsOf() to copy
    // from it.
    return wordsOf(readProperty(c, window, property, type).get());
}

std::optional<std::string> bytesProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    return bytesOf(readProperty(c, window, property, XCB_GET_PROPERTY_TYPE_ANY).get());
}

// Sends all 14 requests before waiting for a reply, so interning takes about one round trip. An
// atom that fails stays XCB_ATOM_NONE.
EwmhAtoms EwmhAtoms::intern(xcb_connection_t* c) {
    EwmhAtoms atoms;
    const std::array<std::pair<std::string_view, xcb_atom_t*>, 14> wanted{{
        {"_NET_ACTIVE_WINDOW", &atoms.netActiveWindow},
        {"_NET_WM_PID", &atoms.netWmPid},
        {"_NET_CLIENT_LIST_STACKING", &atoms.netClientListStacking},
        {"_NET_WM_STATE", &atoms.netWmState},
        {"_NET_WM_STATE_ABOVE", &atoms.netWmStateAbove},
        {"_NET_WM_STATE_STICKY", &atoms.netWmStateSticky},
        {"_NET_WM_STATE_SKIP_TASKBAR", &atoms.netWmStateSkipTaskbar},
        {"_NET_WM_STATE_SKIP_PAGER", &atoms.netWmStateSkipPager},
        {"_NET_WM_STATE_HIDDEN", &atoms.netWmStateHidden},
        {"_NET_WM_DESKTOP", &atoms.netWmDesktop},
        {"_NET_WM_WINDOW_TYPE", &atoms.netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms.netWmWindowTypeDesktop},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms.netWmWindowTypeDock},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms.netWmWindowTypeNormal},
    }};
    std::array<xcb_intern_atom_cookie_t, wanted.size()> cookies{};
    for (std::size_t i = 0; i < wanted.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, wanted[i].first.size(), wanted[i].first.data());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (reply) *wanted[i].second = reply->atom;
    }
    return atoms;
}

ApplicationWindow describeWindow(xcb_connection_t* c, const EwmhAtoms& atoms, xcb_window_t window) {
    ApplicationWindow result;
    result.window = window;
    if (auto pid = wordsProperty(c, window, atoms.netWmPid, XCB_ATOM_CARDINAL); pid && !pid->empty())
        result.pid = (*pid)[0];
    if (auto wmClass = bytesProperty(c, window, XCB_ATOM_WM_CLASS)) {
        // Two NUL-terminated strings: instance, then class.
        const auto split = wmClass->find('\0');
        // For "term\0Term\0" the split is at 4: the instance is "term", and the rest "Term\0" is
        // cut at its own NUL to "Term". Without any NUL the whole value becomes the instance and
        // the class stays empty.
        result.wmInstance = wmClass->substr(0, split);
        if (split != std::string::npos) {
            auto rest = wmClass->substr(split + 1);
            result.wmClass = rest.substr(0, rest.find('\0'));
        }
    }
    return result;
}

std::optional<xcb_window_t> activeWindow(xcb_connection_t* c, const EwmhAtoms& atoms, xcb_window_t root) {
    auto words = wordsProperty(c, root, atoms.netActiveWindow, XCB_ATOM_WINDOW);
    if (!words || words->empty() || (*words)[0] == XCB_WINDOW_NONE) return std::nullopt;
    return (*words)[0];
}

} // namespace platform::x11
