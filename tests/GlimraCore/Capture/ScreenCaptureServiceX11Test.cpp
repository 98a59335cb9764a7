/*
 * Checks screen capture against a test desktop whose monitors, windows and root pattern are known,
 * so that an image can be compared pixel by pixel with what was put on screen. The fixture splits
 * the desktop into two displays of different density for the tests on points and pixels, while the
 * remaining tests build a plain desktop of their own. The desktop and its windows are set up
 * first, then the service lists the targets, and ids from that list go back into the capture
 * calls. Expected images are given in desktop pixels, but regions and frames are in points, which
 * is why the numbers differ on the right display.
 */
#include "GlimraCore/Capture/ScreenCaptureService.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/ScopedEnvironment.hpp"

using testsupport::CaptureTestDesktop;
using testsupport::CaptureWindowHelper;

namespace {

// Opaque 0xAARRGGBB values. pixel() forces the alpha byte to 0xFF, so its result can be compared
// with them directly.
constexpr QRgb kRed = 0xFFD01010;
constexpr QRgb kTeal = 0xFF108080;
constexpr QRgb kOlive = 0xFF707010;
constexpr QRgb kBlue = 0xFF1030C0;

// Both rectangles are in desktop pixels. At scale 2 the right one measures 480 by 540 points.
const QRect kLeft(0, 0, 960, 1080);
const QRect kRight(960, 0, 960, 1080);

using testsupport::ScopedEnvironment;

// Two side-by-side displays, the right one at twice the density.
class CaptureSplitScreen : public testing::Test {
protected:
    void SetUp() override {
        desktop_.setMonitors({{"GlimraLeft", kLeft}, {"GlimraRight", kRight}});
        desktop_.paintRootPattern();
        const auto displays = service_.listShareableTargets().displays;
        // A fatal failure here keeps the test body from running, so left_ and right_ are not used
        // unless both displays were found.
        ASSERT_EQ(displays.size(), 2u);
        left_ = displays[0].id;
        right_ = displays[1].id;
    }

    // Declared before the desktop and the service, because members are built in this order and the
    // variable must be set before either starts. It names only the right monitor; the left stays
    // at scale 1.
    ScopedEnvironment factors_{"QT_SCREEN_SCALE_FACTORS", "GlimraRight=2"};
    CaptureTestDesktop desktop_;
    ScreenCaptureService service_;
    std::uint32_t left_ = 0;
    std::uint32_t right_ = 0;
};

// The result points into the given vector, so the caller must keep that vector alive and
// unchanged. Null means that the id is not listed, which several tests expect.
const CaptureWindowInfo* findWindow(const std::vector<CaptureWindowInfo>& windows, std::uint32_t id) {
    const auto it =
        std::find_if(windows.begin(), windows.end(), [id](const CaptureWindowInfo& w) { return w.id == id; });
    return it == windows.end() ? nullptr : &*it;
}

QRgb pixel(const QImage& image, QPoint at) { return image.pixel(at) | 0xFF000000u; }

// Runs the body and returns a copy of the GlimraError it threw, or nothing if it finished. An
// exception of another type passes through and fails the test.
template <typename F> std::optional<GlimraError> errorOf(F&& body) {
    try {
        body();
    } catch (const GlimraError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST_F(CaptureSplitScreen, ListsDisplaysInPointsWithNumberedTitles) {
    const auto displays = service_.listShareableTargets().displays;
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].title, "Display 1 (960×1080)");
    EXPECT_EQ(displays[0].frame, QRectF(0, 0, 960, 1080));
    EXPECT_EQ(displays[1].title, "Display 2 (480×540)");
    EXPECT_EQ(displays[1].width, 480);
    EXPECT_EQ(displays[1].height, 540);
    // Only the size is divided by the scale; the origin stays at 960, where the display begins on
    // the desktop.
    EXPECT_EQ(displays[1].frame, QRectF(960, 0, 480, 540));
    EXPECT_DOUBLE_EQ(service_.backingScaleFactor(right_), 2.0);
    EXPECT_DOUBLE_EQ(service_.backingScaleFactor(left_), 1.0);
    EXPECT_DOUBLE_EQ(service_.backingScaleFactor(0xDEAD), 1.0); // the first display's
}

TEST_F(CaptureSplitScreen, CapturesEachDisplayPixelForPixel) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> id;
        QRect pixels;
    };
    // Ids are optional: without one, or with one that matches no display, the first display is
    // captured instead of an error being raised.
    const Case cases[] = {
        {"left", left_, kLeft},
        {"right at its own density", right_, kRight},
        {"no id: the first", std::nullopt, kLeft},
        {"an id that is gone: the first", 0xDEAD, kLeft},
    };
    for (const auto& c : cases) {
        const QImage image = service_.captureDisplay(c.id, false, false);
        // The size is in pixels, so the right display must give 960 by 1080 although it is listed
        // as 480 by 540.
        ASSERT_EQ(image.size(), c.pixels.size()) << c.name;
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied) << c.name;
        // The corner tells the comparison which part of the desktop pattern to expect, so an image
        // of the right size taken from the wrong place still fails.
        EXPECT_EQ(CaptureTestDesktop::patternMismatches(image, c.pixels.topLeft()), 0) << c.name;
    }
}

TEST_F(CaptureSplitScreen, CapturesRegionsEvenSizedAtTheDisplayDensity) {
    struct Case {
        const char* name;
        QRectF local;
        bool onRight;
        QRect pixels;
    };
    // The local rectangle is in points from the display's own corner, the other in desktop pixels.
    // First row: x is 960 + 10 * 2 = 980, y is 20 * 2 = 40, and the width 100.5 * 2 = 201 drops to
    // the even 200. A negative size is turned round first: (130, 70, -100, -50) becomes (30, 20,
    // 100, 50). The last row keeps 480 - 476 = 4 points each way, which is 8 pixels.
    const Case cases[] = {
        {"scale 2", QRectF(10, 20, 100.5, 50), true, QRect(980, 40, 200, 100)},
        {"scale 1, five points give four pixels", QRectF(100, 200, 5, 7), false, QRect(100, 200, 4, 6)},
        {"cut at the display edge", QRectF(900, 1000, 200, 200), false, QRect(900, 1000, 60, 80)},
        {"standardised", QRectF(130, 70, -100, -50), true, QRect(1020, 40, 200, 100)},
        {"exactly four points", QRectF(476, 536, 10, 10), true, QRect(1912, 1072, 8, 8)},
    };
    for (const auto& c : cases) {
        const QImage image = service_.captureRegion(c.local, c.onRight ? right_ : left_, false, false);
        ASSERT_EQ(image.size(), c.pixels.size()) << c.name;
        EXPECT_EQ(CaptureTestDesktop::patternMismatches(image, c.pixels.topLeft()), 0) << c.name;
    }

    // The limit of four applies in points after cutting at the display edge. The first region
    // keeps 480 - 476.1 = 3.9 points, the second is 3.9 wide from the start, and the third lies
    // wholly outside.
    for (const QRectF tooSmall : {QRectF(476.1, 0, 10, 10), QRectF(0, 0, 3.9, 100), QRectF(2000, 10, 50, 50)}) {
        const auto error = errorOf([&] { service_.captureRegion(tooSmall, right_, false, false); });
        ASSERT_TRUE(error) << tooSmall.x() << "," << tooSmall.width();
        EXPECT_EQ(error->kind(), GlimraError::Kind::captureFailed);
        EXPECT_EQ(error->detail(), "Selected region is too small.");
    }
}

TEST_F(CaptureSplitScreen, ListsWindowFramesInThePointsOfTheirDisplay) {
    CaptureWindowHelper helper({
        {"On the right", "right", "GlimraRight", QRect(1200, 300, 400, 300), kTeal, "dock"},
    });
    const auto windows = service_.listShareableTargets().windows;
    const auto* window = findWindow(windows, helper.ids()[0]);
    ASSERT_NE(window, nullptr);
    // An undecorated panel: its pixels (1200, 300, 400, 300) halve from the display's origin.
    EXPECT_EQ(window->frame, QRectF(1080, 150, 200, 150));
}

TEST(ScreenCaptureService, ListsOnlyCapturableWindowsOfOtherProcesses) {
    CaptureTestDesktop desktop;
    const auto own = desktop.createOwnWindow(QRect(50, 600, 300, 200), kRed, "Own studio");
    // ids()[i] belongs to row i, so a new row must go at the end or the indexes below shift. A
    // title of "-" stands for a window without one.
    CaptureWindowHelper helper({
        {"  Notes \n", "notes", "GlimraNotes", QRect(100, 100, 400, 300), kTeal, ""},
        {"-", "untitled", "GlimraUntitled", QRect(600, 100, 300, 250), kOlive, ""},
        {"Narrow panel", "narrow", "GlimraNarrow", QRect(1000, 100, 79, 200), kBlue, "dock"},
        {"Small panel", "small", "GlimraSmall", QRect(1100, 100, 80, 60), kBlue, "dock"},
        {"-", "bar", "GlimraBar", QRect(1200, 500, 600, 100), kBlue, "dock"},
        {"Nameless", "", "", QRect(1200, 700, 300, 200), kOlive, ""},
    });
    ScreenCaptureService service;
    const auto windows = service.listShareableTargets().windows;
    const auto& ids = helper.ids();

    const auto* notes = findWindow(windows, ids[0]);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->title, "Notes");
    EXPECT_EQ(notes->appName, "GlimraNotes");
    // A lower bound, since a decorated window's frame may be larger than the area the helper asked
    // for.
    EXPECT_GE(notes->frame.width(), 400);
    EXPECT_GE(notes->frame.height(), 300);

    const auto* untitled = findWindow(windows, ids[1]);
    ASSERT_NE(untitled, nullptr);
    // An ordinary window without a title is listed under its application name, whereas the
    // untitled dock panel below is left out although it is large enough.
    EXPECT_EQ(untitled->title, "GlimraUntitled");

    EXPECT_EQ(findWindow(windows, ids[2]), nullptr) << "79 points wide";
    EXPECT_NE(findWindow(windows, ids[3]), nullptr) << "80x60 points";
    EXPECT_EQ(findWindow(windows, ids[4]), nullptr) << "an untitled panel";
    EXPECT_EQ(findWindow(windows, own), nullptr) << "a window of this process";

    // Without a class the helper's process name stands in.
    const auto* nameless = findWindow(windows, ids[5]);
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->appName, "glimra-capture-"); // the kernel keeps 15 characters
}

TEST(ScreenCaptureService, CapturesAWindowAndReportsAMissingOne) {
    CaptureTestDesktop desktop;
    CaptureWindowHelper helper({{"Teal", "teal", "GlimraTeal", QRect(300, 300, 240, 160), kTeal, ""}});
    ScreenCaptureService service;
    const auto windows = service.listShareableTargets().windows;
    const auto* window = findWindow(windows, helper.ids()[0]);
    ASSERT_NE(window, nullptr);

    const QImage image = service.captureWindow(window->id, false);
    EXPECT_EQ(QSizeF(image.size()), window->frame.size());
    // Counted from the bottom right corner, this is the middle of the 240 by 160 content, so a
    // title bar above it does not move the sample.
    EXPECT_EQ(pixel(image, QPoint(image.width() - 120, image.height() - 80)), kTeal);

    // Unlike a display id, an unknown window id has no fallback and must raise an error.
    const auto error = errorOf([&] { service.captureWindow(0x1FFFFFF, false); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), GlimraError::Kind::noWindowAvailable);
}

TEST(ScreenCaptureService, LeavesOwnWindowsOutOnlyWhenAsked) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    // One window the window manager lists (known by its process id) and one
    // overlay it does not (known through the provider).
    const auto listed = desktop.createOwnWindow(QRect(100, 100, 300, 200), kRed, "Studio");
    const auto overlay = desktop.createOwnWindow(QRect(600, 100, 300, 200), kBlue, "", true);
    ScreenCaptureService service;
    service.setOwnWindowsProvider([overlay] { return std::vector<std::uint32_t>{overlay}; });
    const QRect area(0, 0, 1000, 400);

    // The last argument decides whether this process's own windows are left out. The first capture
    // shows both, sampled well inside each rectangle.
    const QImage with = service.captureRegion(QRectF(area), std::nullopt, false, false);
    EXPECT_EQ(pixel(with, QPoint(250, 200)), kRed);
    EXPECT_EQ(pixel(with, QPoint(750, 200)), kBlue);

    const QImage without = service.captureRegion(QRectF(area), std::nullopt, false, true);
    // The root pattern must appear where the windows stood; a blank or frozen patch would count as
    // mismatches.
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(without, area.topLeft()), 0);
    // Both windows must still be viewable once the capture has returned.
    EXPECT_TRUE(desktop.isViewable(listed));
    EXPECT_TRUE(desktop.isViewable(overlay));

    const QImage display = service.captureDisplay(std::nullopt, false, true);
    EXPECT_EQ(CaptureTestDesktop::patternMismatches(display, QPoint(0, 0)), 0);
}

TEST(ScreenCaptureService, CapturesFromSeveralThreadsAtOnce) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    ScreenCaptureService service;
    constexpr int kThreads = 4;
    constexpr int kRounds = 8;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it while threads run; the rest is
        // shared by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // An exception that left the thread function would end the whole process, so it is
                // counted here and reported after the joins.
                try {
                    // Different (even) sizes each time, so a shared buffer would be
                    // resized under a reader.
                    const QRect area(37 * t + round, 11 * round, 200 + 98 * t + 14 * round, 120 + 32 * round);
                    const QImage image = service.captureRegion(QRectF(area), std::nullopt, false, false);
                    if (image.size() != area.size() ||
                        CaptureTestDesktop::patternMismatches(image, area.topLeft()) != 0)
                        ++wrong;
                    if (service.listShareableTargets().displays.empty()) ++wrong;
                } catch (const std::exception&) {
                    ++failed;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
}
