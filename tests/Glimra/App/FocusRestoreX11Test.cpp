// Where the keyboard focus goes after a capture of the real Glimra, with the
// windows of another process on the test desktop: back to the window that
// was active before this command (not to an older overlay's), and, when that
// process has ended during the capture, nowhere, the studio hiding instead.

#include <csignal>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

std::string activeWindow() {
    const auto result = testsupport::runTool("xdotool", {"getactivewindow"}, 10000);
    return result.out.substr(0, result.out.find('\n'));
}

void activate(std::uint32_t window) { xdotool({"windowactivate", "--sync", std::to_string(window)}); }

std::size_t finalisedCaptures(const Glimra& app) {
    const std::string log = app.log();
    std::size_t count = 0;
    for (auto at = log.find("Finalised "); at != std::string::npos; at = log.find("Finalised ", at + 1)) ++count;
    return count;
}

// Waits until the capture numbered `count` has run its finalisation to the end.
bool waitForFinalised(const Glimra& app, std::size_t count) {
    return waitFor([&] { return finalisedCaptures(app) >= count; });
}

void dragRegion() {
    xdotool({"mousemove", "300", "500"});
    xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    // The overlay takes the pointer once it is painted.
    std::this_thread::sleep_for(300ms);
    xdotool({"mousedown", "1"});
    for (const auto& [x, y] : {std::pair{"350", "540"}, std::pair{"420", "590"}, std::pair{"500", "650"}}) {
        xdotool({"mousemove", x, y});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});
}

// A stand-in for another program: two titled windows of one process.
CaptureWindowHelper otherProgram() {
    return CaptureWindowHelper({{"Other A", "other", "OtherProgram", QRect(100, 100, 400, 300), 0x3366CC, ""},
                                {"Other B", "other", "OtherProgram", QRect(700, 100, 400, 300), 0xCC6633, ""}});
}

} // namespace

TEST(FocusRestoreX11, FocusGoesBackToTheWindowActiveBeforeThisCommand) {
    const CaptureWindowHelper other = otherProgram();
    const std::uint32_t a = other.ids().at(0);
    const std::uint32_t b = other.ids().at(1);
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    // Taken now: the quick HUD bears the same name once a capture shows it.
    const std::string studio = waitForWindow("Glimra");
    ASSERT_FALSE(studio.empty());

    // The capture bar opens over A and is dismissed: it remembers A.
    const auto openAndDismissTheBarOverA = [&] {
        activate(a);
        xdotool({"key", "ctrl+alt+space"});
        ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); }));
        xdotool({"key", "Escape"});
        ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra Capture Bar"); }));
    };
    openAndDismissTheBarOverA();
    if (HasFatalFailure()) return;

    // A region capture started from B returns to B, not to the bar's A.
    activate(b);
    dragRegion();
    ASSERT_TRUE(waitForFinalised(app, 1)) << "the region capture was not finalised";
    EXPECT_TRUE(waitFor([&] { return activeWindow() == std::to_string(b); }))
        << "active: " << activeWindow() << ", A " << a << ", B " << b;

    // The bar over A again; then B in front. The full-screen key has no
    // overlay of its own: B keeps the focus, never A.
    openAndDismissTheBarOverA();
    if (HasFatalFailure()) return;
    activate(b);
    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(waitForFinalised(app, 2)) << "the full-screen capture was not finalised";
    EXPECT_TRUE(waitFor([&] { return activeWindow() == std::to_string(b); }))
        << "active: " << activeWindow() << ", A " << a << ", B " << b << ", studio " << studio;
    EXPECT_EQ(app.history().size(), 2u);
}

TEST(FocusRestoreX11, TheStudioHidesWhenThePreviousProgramHasEnded) {
    const CaptureWindowHelper other = otherProgram();
    const std::uint32_t b = other.ids().at(1);
    testsupport::TempDir home;
    Glimra app(home, R"({"launchBehavior":"openStudioPanel","playCaptureSound":false,"defaultDelaySeconds":2,)"
                     R"("postCaptureBehavior":"silentCopyOnly"})");
    ASSERT_TRUE(app.waitUntilReady());
    const std::string studio = waitForWindow("Glimra");
    ASSERT_FALSE(studio.empty());

    // While the program runs, focus goes back to it and the studio stays.
    xdotool({"windowactivate", "--sync", studio});
    activate(b);
    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(waitForFinalised(app, 1));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == std::to_string(b); })) << "active: " << activeWindow();
    EXPECT_TRUE(windowVisible("Glimra")) << "the studio hid although B could take the focus";

    // B ends during a timed capture's countdown, and is reaped: its process
    // is gone from /proc.
    xdotool({"key", "ctrl+alt+5"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Countdown"); }));
    const qint64 pid = other.pid();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }));
    ASSERT_TRUE(waitForFinalised(app, 2));
    EXPECT_TRUE(waitFor([] { return !windowVisible("Glimra"); })) << "the studio stayed on screen";
    EXPECT_EQ(app.history().size(), 2u);
}
