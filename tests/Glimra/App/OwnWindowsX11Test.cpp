// No window of the real Glimra is in a picture or a recording unless the
// person captured it: with the studio open, a window picked for a capture,
// an area recording and a scrolling capture show another program's window,
// and the studio stays below that window afterwards. While a scrolling
// capture waits for the user to scroll, the studio is off the screen.

#include <algorithm>

#include <QDir>
#include <QImage>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

constexpr QRgb kPageColour = 0x33AA55;

// Whether `lower` is below `upper` in the window manager's stacking list.
bool stackedBelow(const std::string& lower, const std::string& upper) {
    const auto result = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, 10000);
    const auto hex = [](const std::string& decimal) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", std::stoul(decimal));
        return std::string(text);
    };
    const auto a = result.out.find(hex(lower)), b = result.out.find(hex(upper));
    return a != std::string::npos && b != std::string::npos && a < b;
}

int visibleGlimraWindows() {
    const auto result = runTool("xdotool", {"search", "--onlyvisible", "--class", "^Glimra$"}, 10000);
    return int(std::count(result.out.begin(), result.out.end(), '\n'));
}

bool viewable(const std::string& window) {
    return runTool("xwininfo", {"-id", window}, 10000).out.find("IsViewable") != std::string::npos;
}

// Share of the pixels of `image` inside `rect` that are `colour`, within
// `tolerance` per channel.
double shareOf(const QImage& image, QRect rect, QRgb colour, int tolerance) {
    rect = rect.intersected(image.rect());
    if (rect.isEmpty()) return 0;
    long matching = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++matching;
        }
    return double(matching) / (double(rect.width()) * rect.height());
}

void drag(QPoint from, QPoint to) {
    xdotool({"mousemove", std::to_string(from.x()), std::to_string(from.y())});
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 3; ++step) {
        const QPoint at = from + (to - from) * step / 3;
        xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});
}

// The first and the last frame of a video file.
std::pair<QImage, QImage> firstAndLastFrames(const std::filesystem::path& video, const TempDir& scratch) {
    const std::string pattern = (scratch.path() / "frame%04d.png").string();
    const auto result = runTool("ffmpeg", {"-v", "error", "-i", video.string(), "-vsync", "0", pattern}, 60000);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    QStringList frames = QDir(QString::fromStdString(scratch.path().string()))
                             .entryList({QStringLiteral("frame*.png")}, QDir::Files, QDir::Name);
    if (frames.isEmpty()) return {};
    const QString folder = QString::fromStdString(scratch.path().string()) + "/";
    return {QImage(folder + frames.front()), QImage(folder + frames.back())};
}

class OwnWindowsX11 : public ::testing::Test {
protected:
    // The studio opens over the page; then the page comes to the front, so
    // that it covers the studio's middle.
    void openStudioBelowPage() {
        ASSERT_TRUE(app.waitUntilReady());
        studio = waitForWindow("Glimra");
        ASSERT_FALSE(studio.empty());
        xdotool({"windowactivate", "--sync", std::to_string(page.ids().at(0))});
        ASSERT_TRUE(waitFor([&] { return stackedBelow(studio, std::to_string(page.ids().at(0))); }));
    }

    const CaptureWindowHelper page{{{"Page", "page", "OtherProgram", QRect(500, 250, 900, 560), kPageColour, ""}}};
    TempDir home;
    Glimra app{home};
    std::string studio;
};

} // namespace

TEST_F(OwnWindowsX11, APickedWindowIsCapturedWithoutTheStudioOverIt) {
    openStudioBelowPage();
    if (HasFatalFailure()) return;
    const std::string pageWindow = std::to_string(page.ids().at(0));

    xdotool({"mousemove", "900", "500"});
    xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    std::this_thread::sleep_for(300ms); // the overlay takes the pointer once it is painted
    xdotool({"key", "space"});
    xdotool({"mousemove", "910", "510"});
    std::this_thread::sleep_for(100ms);
    xdotool({"click", "1"});

    ASSERT_TRUE(waitFor([&] { return !app.history().empty(); })) << "no capture reached the history";
    const CaptureHistoryEntry entry = app.history().front();
    const QImage stored(QString::fromStdString(app.historyFile(entry).string()));
    ASSERT_FALSE(stored.isNull());
    // The middle of the window's own area, well inside its decorations; the
    // studio covers all of the page when it is on top.
    const QRect client(stored.width() / 2 - 300, stored.height() / 2 - 200, 600, 400);
    EXPECT_GT(shareOf(stored, client, kPageColour, 4), 0.99) << "the picture shows something over the window";
    EXPECT_TRUE(stackedBelow(studio, pageWindow)) << "the studio came up over the picked window";
}

TEST_F(OwnWindowsX11, AnAreaRecordingNeverShowsTheStudio) {
    openStudioBelowPage();
    if (HasFatalFailure()) return;
    // The studio is uncovered where the area lies, beside the page.
    const QRect area(360, 180, 300, 200);

    xdotool({"mousemove", "300", "150"});
    xdotool({"key", "ctrl+alt+7"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    std::this_thread::sleep_for(300ms);
    drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height()));
    ASSERT_TRUE(waitFor([&] { return app.log().find("Recording started") != std::string::npos; }));
    EXPECT_TRUE(waitFor([] { return windowVisible("Glimra Recording Area"); })) << "no outline around the area";
    EXPECT_FALSE(viewable(studio)) << "the studio stayed on the screen";
    std::this_thread::sleep_for(1500ms); // something to record
    xdotool({"key", "ctrl+alt+4"});

    ASSERT_TRUE(waitFor([&] {
        const auto entries = app.history();
        return !entries.empty() && entries.front().kind() == CaptureMediaKind::video;
    })) << "no recording reached the history";
    EXPECT_TRUE(waitFor([&] { return viewable(studio); })) << "the studio did not come back";
    EXPECT_TRUE(waitFor([] { return !windowVisible("Glimra Recording Area"); })) << "the outline stayed";

    TempDir scratch;
    const auto [first, last] = firstAndLastFrames(app.historyFile(app.history().front()), scratch);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    // Where the page lies (clear of its decorations), the recording shows
    // the page and not the studio.
    const QRect pagePart(QPoint(510, 290) - area.topLeft(), area.bottomRight() - area.topLeft());
    for (const auto& [name, frame] : {std::pair{"first", first}, std::pair{"last", last}}) {
        EXPECT_EQ(frame.size(), area.size()) << name;
        EXPECT_GT(shareOf(frame, pagePart, kPageColour, 14), 0.97) << name << " frame shows the studio";
    }
}

TEST_F(OwnWindowsX11, AScrollingCaptureLeavesTheStudioDown) {
    openStudioBelowPage();
    if (HasFatalFailure()) return;
    const std::string pageWindow = std::to_string(page.ids().at(0));

    // The bar's scrolling tool (key 7) over its default selection, which the
    // page covers.
    xdotool({"mousemove", "900", "500"});
    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); }));
    std::this_thread::sleep_for(300ms);
    xdotool({"key", "7"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra Capture Bar") && !windowVisible("Glimra Capture Dock"); }));
    // The pill shows once the first frame is taken, alone: the studio is off
    // the screen while the user scrolls the page.
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Scrolling Capture"); })) << "no scrolling capture";
    const std::string pill = waitForWindow("Glimra Scrolling Capture");
    EXPECT_FALSE(viewable(studio)) << "the studio is on the screen while the page is scrolled";
    EXPECT_EQ(visibleGlimraWindows(), 1);

    // Cancelled, the studio comes back where it was: below the page.
    xdotool({"mousemove", "--window", pill, "388", "25"});
    xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra Scrolling Capture"); })) << "the pill stayed";
    EXPECT_TRUE(waitFor([&] { return viewable(studio); })) << "the studio did not come back";
    EXPECT_TRUE(stackedBelow(studio, pageWindow)) << "the studio came up over the page";
}
