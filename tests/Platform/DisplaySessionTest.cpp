/*
 * Checks how three environment variables decide the kind of display session and which facilities
 * work in it. A table of environments is applied one row at a time, and the session read from each
 * must agree with its row in kind and abilities, and give a reason exactly where a facility is
 * missing. A second test builds sessions directly from values and compares the exact wording of
 * those reasons.
 */
#include "Platform/DisplaySession.hpp"

#include <gtest/gtest.h>

#include "support/ScopedEnvironment.hpp"

namespace {

using platform::DisplaySession;
using Kind = DisplaySession::Kind;
using Facility = DisplaySession::Facility;

// One environment and the session expected from it. A null pointer stands for a variable that is
// not set, which is kept apart from an empty one.
struct SessionCase {
    const char* sessionType;    // XDG_SESSION_TYPE
    const char* waylandDisplay; // WAYLAND_DISPLAY
    const char* display;        // DISPLAY
    Kind kind;
    bool capture;
    bool keysAndInput;
};

// Any sign of Wayland, in the type or in its display variable, outweighs an X11 type. With DISPLAY
// also set the session is xwayland, which can capture but not grab keys. Without it the session is
// wayland and can do neither.
constexpr SessionCase kSessions[] = {
    {"x11", nullptr, ":0", Kind::x11, true, true},
    {nullptr, nullptr, ":0", Kind::x11, true, true},
    {"tty", nullptr, ":1", Kind::x11, true, true}, // startx from a console
    {"x11", "", ":0", Kind::x11, true, true},      // empty counts as unset
    {"wayland", nullptr, ":0", Kind::xwayland, true, false},
    {nullptr, "wayland-0", ":0", Kind::xwayland, true, false},
    {"x11", "wayland-1", ":0", Kind::xwayland, true, false},
    {"wayland", "wayland-0", nullptr, Kind::wayland, false, false},
    {nullptr, "wayland-0", "", Kind::wayland, false, false},
    {"wayland", nullptr, nullptr, Kind::wayland, false, false},
    {nullptr, nullptr, nullptr, Kind::none, false, false},
    {"tty", nullptr, "", Kind::none, false, false},
};

// Shows the row's variables in failure messages, with unset and empty told apart: a null pointer
// gives unset, an empty string gives a pair of quotes.
std::string describe(const SessionCase& c) {
    // append, not "\"" + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
    auto show = [](const char* v) { return v ? std::string("\"").append(v).append("\"") : std::string("unset"); };
    return "XDG_SESSION_TYPE=" + show(c.sessionType) + " WAYLAND_DISPLAY=" + show(c.waylandDisplay) +
           " DISPLAY=" + show(c.display);
}

} // namespace

TEST(DisplaySession, DecidesTheSessionAndWhatWorksFromTheEnvironment) {
    for (const auto& c : kSessions) {
        testsupport::ScopedEnvironment environment(
            {{"XDG_SESSION_TYPE", c.sessionType}, {"WAYLAND_DISPLAY", c.waylandDisplay}, {"DISPLAY", c.display}});
        // Must be read while the scoped environment is alive, since the row's values hold only
        // within this round.
        const DisplaySession session = DisplaySession::current();
        EXPECT_EQ(session.kind(), c.kind) << describe(c);
        EXPECT_EQ(session.canCapture(), c.capture) << describe(c);
        EXPECT_EQ(session.canGrabKeys(), c.keysAndInput) << describe(c);
        EXPECT_EQ(session.canMonitorInput(), c.keysAndInput) << describe(c);
        // Window placement has no column of its own: it is expected to work exactly where key
        // grabs and input monitoring do.
        EXPECT_EQ(session.can(Facility::windowPlacement), c.keysAndInput) << describe(c);
        // The reason must be empty exactly when the facility works, so a caller can rely on either
        // answer.
        for (Facility facility :
             {Facility::capture, Facility::hotKeys, Facility::inputMonitor, Facility::windowPlacement})
            EXPECT_EQ(session.unavailableText(facility).empty(), session.can(facility)) << describe(c);
    }
}

TEST(DisplaySession, NamesWhyAFacilityDoesNotWork) {
    // The values stand in the order type, Wayland display, X11 display.
    const DisplaySession wayland({"wayland", "wayland-0", ""});
    EXPECT_EQ(wayland.unavailableText(Facility::capture), "Wayland session: screen capture needs X11 in this version");
    EXPECT_EQ(wayland.unavailableText(Facility::hotKeys), "Wayland session: global hot keys need X11 in this version");
    // Watching input is refused here although an X11 display exists, so the text names the Wayland
    // session and not a missing display.
    const DisplaySession xwayland({"wayland", "", ":0"});
    EXPECT_EQ(xwayland.unavailableText(Facility::inputMonitor),
              "Wayland session: watching clicks and keys needs X11 in this version");
    const DisplaySession none({"", "", ""});
    EXPECT_EQ(none.unavailableText(Facility::capture), "No X11 display: screen capture is unavailable");
    EXPECT_EQ(none.unavailableText(Facility::hotKeys), "No X11 display: global hot keys are unavailable");
}
