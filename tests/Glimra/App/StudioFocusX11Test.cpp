// The real Glimra leaves the window manager's stacking list and the active
// window as it found them through every kind of still capture, whether its
// studio or another program's window had the focus when the capture began.

#include <algorithm>
#include <sstream>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

// Shortest time the end state has to hold before it counts as the end.
constexpr auto kSteadyFor = 600ms;

std::string activeWindow() {
    const auto result = runTool("xdotool", {"getactivewindow"}, 10000);
    return result.out.substr(0, result.out.find('\n'));
}

// The stacking list, bottom first, and the active window.
struct DesktopState {
    std::vector<std::string> stacking;
    std::string active;

    static DesktopState now() { return {stackingOrder(), activeWindow()}; }
    // Windows that come or go (the quick HUD, the scrolling pill) are left
    // out: every window listed in both keeps its place among the others.
    bool sameAs(const DesktopState& before) const {
        const auto listedIn = [](const std::vector<std::string>& list) {
            return [&list](const std::string& w) { return std::find(list.begin(), list.end(), w) != list.end(); };
        };
        std::vector<std::string> kept, still;
        std::copy_if(before.stacking.begin(), before.stacking.end(), std::back_inserter(kept), listedIn(stacking));
        std::copy_if(stacking.begin(), stacking.end(), std::back_inserter(still), listedIn(before.stacking));
        return kept == still && active == before.active;
    }
    std::string text() const {
        std::string all;
        for (const auto& w : stacking) all += w + (w == active ? "* " : " ");
        return all + "(active " + active + ")";
    }
};

std::size_t linesWith(const Glimra& app, const std::string& text) {
    const std::string log = app.log();
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

std::size_t finalisedCaptures(const Glimra& app) { return linesWith(app, "Finalised "); }

std::size_t scrollingFrames(const Glimra& app) { return linesWith(app, "Scrolling frame "); }

// Waits until `state` equals `expected` and stays so for kSteadyFor.
bool settlesAt(const DesktopState& expected, DesktopState& last) {
    auto since = std::chrono::steady_clock::now();
    bool matching = false;
    return waitFor([&] {
        last = DesktopState::now();
        if (!last.sameAs(expected)) {
            matching = false;
            return false;
        }
        if (!matching) since = std::chrono::steady_clock::now();
        matching = true;
        return std::chrono::steady_clock::now() - since >= kSteadyFor;
    });
}

void waitForOverlay(const char* title) {
    ASSERT_TRUE(waitFor([&] { return windowVisible(title); })) << title << " did not open";
    // The overlay takes keys and pointer once it is painted.
    std::this_thread::sleep_for(300ms);
}

void fullScreen(const Glimra&) { xdotool({"key", "ctrl+alt+1"}); }

void area(const Glimra&) {
    xdotool({"mousemove", "760", "160"});
    xdotool({"key", "ctrl+alt+2"});
    waitForOverlay("Glimra Region Selection");
    xdotool({"mousedown", "1"});
    for (const auto& [x, y] : {std::pair{"800", "200"}, std::pair{"860", "240"}, std::pair{"940", "300"}}) {
        xdotool({"mousemove", x, y});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});
}

void windowPick(const Glimra&) {
    xdotool({"mousemove", "80", "80"});
    xdotool({"key", "ctrl+alt+2"});
    waitForOverlay("Glimra Region Selection");
    xdotool({"key", "space"});
    xdotool({"mousemove", "90", "90"});
    std::this_thread::sleep_for(100ms);
    xdotool({"click", "1"});
}

// The bar's scrolling tool over its selection (the last region): a first
// frame, "+ Capture", then the stitch.
void scrolling(const Glimra& app) {
    xdotool({"key", "ctrl+alt+space"});
    waitForOverlay("Glimra Capture Bar");
    xdotool({"key", "7"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Scrolling Capture"); })) << "no scrolling capture";
    const std::string pill = visibleWindow("Glimra Scrolling Capture");
    // The 410×50 pill's row ends in "+ Capture", the stitch button and
    // cancel; the stitch needs the second frame.
    const std::size_t taken = scrollingFrames(app);
    xdotool({"mousemove", "--window", pill, "150", "25"});
    xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([&] { return scrollingFrames(app) > taken; })) << "no second frame\n" << app.log();
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Scrolling Capture"); })) << "the pill did not come back";
    xdotool({"mousemove", "--window", pill, "330", "25"});
    xdotool({"click", "1"});
}

void lastRegion(const Glimra&) { xdotool({"key", "ctrl+alt+6"}); }

void timed(const Glimra&) { xdotool({"key", "ctrl+alt+5"}); }

struct CaptureKind {
    const char* name;
    void (*run)(const Glimra&);
};

} // namespace

TEST(StudioFocusX11, EveryCaptureLeavesTheStackingAndTheFocusAsTheyWere) {
    // Two windows of another program, partly under the studio.
    const CaptureWindowHelper other({{"Back", "back", "OtherProgram", QRect(40, 40, 500, 380), 0x3366CC, ""},
                                     {"Viewer", "viewer", "OtherProgram", QRect(260, 220, 700, 500), 0x33AA55, ""}});
    const std::string back = std::to_string(other.ids().at(0));
    const std::string viewer = std::to_string(other.ids().at(1));
    TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    const std::string studio = visibleWindow("Glimra");
    ASSERT_FALSE(studio.empty());

    // The area row stores the region that the last-region and scrolling rows use.
    const CaptureKind kinds[] = {{"full screen", fullScreen}, {"area", area},   {"window pick", windowPick},
                                 {"last region", lastRegion}, {"timed", timed}, {"scrolling", scrolling}};
    for (const auto& kind : kinds) {
        for (const bool studioActive : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (studioActive ? ", the studio active" : ", another program active"));
            // The back window, then the viewer and the studio in the order
            // that leaves the one meant to be active on top with the focus.
            xdotool({"windowactivate", "--sync", back});
            xdotool({"windowactivate", "--sync", studioActive ? viewer : studio});
            xdotool({"windowactivate", "--sync", studioActive ? studio : viewer});
            const std::string wanted = studioActive ? studio : viewer;
            DesktopState before;
            ASSERT_TRUE(waitFor([&] {
                before = DesktopState::now();
                return before.active == wanted;
            })) << before.text();

            const std::size_t done = finalisedCaptures(app);
            kind.run(app);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(waitFor([&] { return finalisedCaptures(app) > done; })) << "the capture was not finalised\n"
                                                                                << app.log();
            DesktopState after;
            EXPECT_TRUE(settlesAt(before, after))
                << "before: " << before.text() << "\nafter:  " << after.text() << "\n(studio " << studio << ", back "
                << back << ", viewer " << viewer << ")";
        }
    }
}
