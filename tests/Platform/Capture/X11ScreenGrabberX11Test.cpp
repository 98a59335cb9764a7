#include "Platform/Capture/X11ScreenGrabber.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "Platform/Capture/CapturePixels.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"

using testsupport::CaptureTestDesktop;

namespace {

constexpr QRgb kRed = 0xFFD01010;

QImage grabbed(platform::ScreenFrameGrabber& grabber) {
    QImage frame = platform::newScreenImage(grabber.frameSize());
    grabber.grab(frame);
    return frame;
}

} // namespace

// A window of ours that shows up over a recorded area, framed by the window
// manager or not, is not in the frames: they keep the screen beneath it as it
// was before it came. Another program's window would be recorded.
TEST(X11ScreenGrabber, KeepsOurListedWindowsOutOfTheFrames) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    const QRect area(200, 150, 700, 500);
    std::vector<std::uint32_t> listed;
    platform::ScreenStreamSource source;
    source.pixelRect = area;
    source.excludedWindows = [&listed] { return listed; };
    platform::X11ScreenGrabber grabber(source);
    platform::ScreenStreamSource plain;
    plain.pixelRect = area;
    platform::X11ScreenGrabber unfiltered(plain);
    ASSERT_EQ(CaptureTestDesktop::patternMismatches(grabbed(grabber), area.topLeft()), 0);

    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "framed" : "override-redirect");
        const QRect client = framed ? QRect(500, 350, 200, 120) : QRect(300, 200, 150, 100);
        listed.push_back(desktop.createOwnWindow(client, kRed, "Glimra Alert", !framed));
        const QImage frame = grabbed(grabber);
        EXPECT_EQ(CaptureTestDesktop::patternMismatches(frame, area.topLeft()), 0);
        EXPECT_EQ(grabbed(unfiltered).pixel(client.center() - area.topLeft()) | 0xFF000000u, kRed)
            << "the window is not on the screen at all";
    }
}
