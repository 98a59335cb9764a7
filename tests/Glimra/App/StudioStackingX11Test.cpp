// The studio of the real Glimra keeps its place among another program's
// windows through captures: open above that program's active window, it is
// still above it after a full-screen capture, a burst of them, a picked
// window's capture and a scrolling capture (off the screen while it runs),
// and that window keeps the focus.

#include <algorithm>
#include <sstream>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

// Index in the stacking list, bottom 0; -1 when not listed.
int stackIndex(const std::string& window) {
    const auto order = stackingOrder();
    const auto it = std::find(order.begin(), order.end(), window);
    return it == order.end() ? -1 : int(it - order.begin());
}

std::string activeWindow() {
    const auto result = runTool("xdotool", {"getactivewindow"}, 10000);
    return result.out.substr(0, result.out.find('\n'));
}

std::size_t finalisedCaptures(const Glimra& app) {
    const std::string log = app.log();
    std::size_t count = 0;
    for (auto at = log.find("Finalised "); at != std::string::npos; at = log.find("Finalised ", at + 1)) ++count;
    return count;
}

class StudioStackingX11 : public ::testing::Test {
protected:
    // The page active, the studio raised over it without the focus.
    void openStudioAbovePage() {
        ASSERT_TRUE(app.waitUntilReady());
        studio = waitForWindow("Glimra");
        ASSERT_FALSE(studio.empty());
        xdotool({"windowactivate", "--sync", page});
        xdotool({"windowraise", studio});
        ASSERT_TRUE(waitFor([&] { return studioAbovePageWhichHasTheFocus(); }))
            << "studio " << stackIndex(studio) << ", page " << stackIndex(page) << ", active " << activeWindow();
    }
    bool studioAbovePageWhichHasTheFocus() const {
        const int s = stackIndex(studio), p = stackIndex(page);
        return s >= 0 && p >= 0 && s > p && activeWindow() == page;
    }
    // After `count` captures in all, the studio is still above the page and
    // the page has the focus.
    void expectInPlaceAfter(std::size_t count, const char* what) {
        ASSERT_TRUE(waitFor([&] { return finalisedCaptures(app) >= count; })) << what << " was not finalised";
        EXPECT_TRUE(waitFor([&] { return studioAbovePageWhichHasTheFocus(); }))
            << what << ": studio at " << stackIndex(studio) << ", page at " << stackIndex(page) << ", active "
            << activeWindow() << " (page " << page << ", studio " << studio << ")";
    }

    const CaptureWindowHelper pageProgram{{{"Page", "page", "OtherProgram", QRect(300, 200, 700, 500), 0x33AA55, ""}}};
    const std::string page = std::to_string(pageProgram.ids().at(0));
    TempDir home;
    Glimra app{home};
    std::string studio;
};

} // namespace

TEST_F(StudioStackingX11, TheStudioKeepsItsPlaceThroughCaptures) {
    openStudioAbovePage();
    if (HasFatalFailure()) return;

    xdotool({"key", "ctrl+alt+1"});
    expectInPlaceAfter(1, "the full-screen capture");

    for (int i = 0; i < 3; ++i) xdotool({"key", "ctrl+alt+1"});
    expectInPlaceAfter(4, "a burst of full-screen captures");

    // A picked window: the page, beside the studio.
    xdotool({"mousemove", "320", "650"});
    xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    std::this_thread::sleep_for(300ms); // the overlay takes the pointer once it is painted
    xdotool({"key", "space"});
    xdotool({"mousemove", "330", "660"});
    std::this_thread::sleep_for(100ms);
    xdotool({"click", "1"});
    expectInPlaceAfter(5, "the window capture");
    EXPECT_EQ(app.history().size(), 5u);

    // A scrolling capture (the bar's tool 7 over its default selection):
    // the studio is off the screen while the page is scrolled, the page
    // keeps the focus, and once cancelled the studio is back in its place.
    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); }));
    std::this_thread::sleep_for(300ms);
    xdotool({"key", "7"});
    xdotool({"key", "Return"});
    // The pill shows once the first frame is taken.
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Scrolling Capture"); })) << "no scrolling capture";
    EXPECT_TRUE(waitFor([&] { return !windowVisible("Glimra") && activeWindow() == page; }))
        << "the scrolling capture: studio shown " << windowVisible("Glimra") << ", active " << activeWindow();
    xdotool({"mousemove", "--window", waitForWindow("Glimra Scrolling Capture"), "388", "25"});
    xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra Scrolling Capture"); })) << "the pill stayed";
    EXPECT_TRUE(waitFor([&] { return studioAbovePageWhichHasTheFocus(); }))
        << "after the scrolling capture: studio at " << stackIndex(studio) << ", page at " << stackIndex(page)
        << ", active " << activeWindow();
}
