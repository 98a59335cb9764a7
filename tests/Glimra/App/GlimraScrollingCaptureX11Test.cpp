// The real Glimra's live scrolling capture started with the studio in front,
// over another program's page, an xterm mostly under the studio (the area
// overlay shows the screen without our windows, so the user picks the whole
// page): while the user scrolls and adds frames, no window of ours lies over
// the chosen area and the wheel there reaches the xterm; the studio comes
// back when the stitch is done. The capture is started by the tray row (the
// same command as the stitch page's button), read over the tray protocol.

#include <map>
#include <sstream>

#include <QImage>
#include <QProcess>
#include <QRect>

#include "DBusTrayMenu.hpp"
#include "RunningGlimra.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

using namespace testsupport;

constexpr const char* kTerminalTitle = "Scrolled Page";
// The terminal's place (100×30 cells of about 8×16 pixels); the studio is
// moved over most of it.
const QPoint kTerminalAt(20, 40);
const QPoint kStudioAt(200, 60);
// The area chosen: inside the terminal, most of it under the studio.
const QRect kArea(60, 90, 560, 360);

QRect geometryOf(const std::string& window) {
    const auto result = runTool("xdotool", {"getwindowgeometry", "--shell", window}, 10000);
    std::map<std::string, int> values;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    }
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

// Our windows on the screen that lie over `area`, with their geometry.
std::string ourWindowsOver(qint64 pid, const QRect& area) {
    // Only the pid: with a name pattern beside it, xdotool lists the windows
    // that match either.
    const auto result = runTool("xdotool", {"search", "--onlyvisible", "--pid", std::to_string(pid)}, 10000);
    std::string over;
    std::istringstream ids(result.out);
    for (std::string id; ids >> id;) {
        const QRect frame = geometryOf(id);
        if (frame.intersects(area))
            over += id + " \"" + runTool("xdotool", {"getwindowname", id}, 10000).out.substr(0, 40) + "\" at " +
                    std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) +
                    "×" + std::to_string(frame.height()) + "; ";
    }
    return over;
}

// The area's pixels as the screen shows them.
QImage grabArea(const QRect& area) {
    const TempDir dir;
    const auto file = dir / "area.png";
    const std::string geometry = std::to_string(area.width()) + "x" + std::to_string(area.height()) + "+" +
                                 std::to_string(area.x()) + "+" + std::to_string(area.y());
    const auto result = runTool("maim", {"-u", "-g", geometry, file.string()}, 10000);
    return result.exitCode == 0 ? QImage(QString::fromStdString(file.string())) : QImage();
}

// The top-level window under the pointer (a frame of the window manager
// for a managed window), as a decimal id.
std::string windowUnderPointer() {
    const auto result = runTool("xdotool", {"getmouselocation", "--shell"}, 10000);
    const auto at = result.out.find("WINDOW=");
    if (at == std::string::npos) return {};
    return result.out.substr(at + 7, result.out.find('\n', at) - at - 7);
}

// The child of the root that holds `window` (its frame when managed).
std::string topLevelOf(const std::string& window) {
    std::string current = window;
    for (int depth = 0; depth < 8; ++depth) {
        const auto result = runTool("xwininfo", {"-tree", "-id", current}, 10000);
        const auto at = result.out.find("Parent window id: ");
        if (at == std::string::npos) return {};
        const unsigned long parent = std::stoul(result.out.substr(at + 18), nullptr, 16);
        if (result.out.find("(the root window)", at) < result.out.find('\n', at)) return current;
        current = std::to_string(parent);
    }
    return {};
}

void drag(QPoint from, QPoint to) {
    xdotool({"mousemove", std::to_string(from.x()), std::to_string(from.y())});
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});
}

void clickIn(const std::string& window, QPoint at) {
    xdotool({"mousemove", "--window", window, std::to_string(at.x()), std::to_string(at.y())});
    xdotool({"click", "1"});
}

} // namespace

TEST(GlimraScrollingCaptureX11, TheStudioKeepsOffThePageBeingScrolled) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    QProcess terminal;
    terminal.start("xterm",
                   {"-T", kTerminalTitle, "-fa", "DejaVu Sans Mono:pixelsize=13", "-geometry",
                    "100x30+" + QString::number(kTerminalAt.x()) + "+" + QString::number(kTerminalAt.y()), "-e", "sh",
                    "-c",
                    "seq -f 'line %g of the scrolled page: the quick brown fox jumps over the lazy dog' 1 2000; "
                    "exec sleep 600"});
    const std::string page = waitForWindow(kTerminalTitle);
    ASSERT_FALSE(page.empty()) << "no terminal";

    TempDir home;
    RunningGlimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    const std::string studio = visibleWindow("Glimra");
    xdotool({"windowmove", "--sync", studio, std::to_string(kStudioAt.x()), std::to_string(kStudioAt.y())});
    xdotool({"windowactivate", "--sync", studio});
    ASSERT_FALSE(ourWindowsOver(app.pid(), kArea).empty()) << "the studio is not over the page to begin with";

    ASSERT_TRUE(waitFor([&] { return !watcher.registeredItems().isEmpty(); })) << "no tray item registered";
    DBusTrayMenu menu(watcher.connection(), watcher.registeredItems().front());
    ASSERT_TRUE(menu.valid());
    ASSERT_TRUE(menu.clickRow("Live Scrolling Capture…"));
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); })) << "no area overlay\n" << app.log();
    std::this_thread::sleep_for(300ms); // painted, taking the pointer
    drag(kArea.topLeft(), kArea.bottomRight());
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Scrolling Capture"); })) << "no scrolling pill\n"
                                                                                   << app.log();
    const std::string pill = visibleWindow("Glimra Scrolling Capture");

    // As the user scrolls the page (up, to earlier lines) and adds frames,
    // nothing of ours is over it.
    const QImage firstView = grabArea(kArea);
    const QPoint middle = kArea.center();
    for (int frame = 2; frame <= 3; ++frame) {
        SCOPED_TRACE("before frame " + std::to_string(frame));
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(ourWindowsOver(app.pid(), kArea), "");
        const QImage before = grabArea(kArea);
        xdotool({"mousemove", std::to_string(middle.x()), std::to_string(middle.y())});
        EXPECT_EQ(windowUnderPointer(), topLevelOf(page)) << "the wheel goes elsewhere";
        xdotool({"click", "--repeat", "2", "--delay", "40", "4"}); // ten lines of the screen's 21
        ASSERT_TRUE(waitFor([&] { return grabArea(kArea) != before; })) << "the page did not scroll";
        clickIn(pill, QPoint(150, 25)); // "+ Capture"
        ASSERT_TRUE(waitFor([&] { return windowVisible("Glimra Scrolling Capture"); }));
    }
    EXPECT_EQ(ourWindowsOver(app.pid(), kArea), "");
    const QImage lastView = grabArea(kArea);
    // The studio asked for from the tray comes back; the capture goes on.
    ASSERT_TRUE(menu.clickRow("Open Glimra Studio"));
    EXPECT_TRUE(waitFor([] { return windowVisible("Glimra"); })) << "the studio did not come when asked for";
    EXPECT_TRUE(windowVisible("Glimra Scrolling Capture"));

    // "Stitch & Copy": the capture is stored and the studio is back.
    clickIn(pill, QPoint(330, 25));
    ASSERT_TRUE(waitFor([&] { return !app.history().empty(); }, 60s)) << "no capture stored\n" << app.log();
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra"); })) << "the studio did not come back";
    // The page top first: the last view (the earliest lines) above, the first
    // view at the bottom. The area taken may lie a pixel or two inside the one dragged.
    const QImage stored = QImage(QString::fromStdString(app.historyFile(app.history().front()).string()))
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(stored.height(), kArea.height()) << "nothing was joined";
    // Whether half the view's height of the stored picture from `storedTop`
    // is the view's (within a level: a seam fades over the same rows).
    const auto shows = [&](const QImage& view, int storedTop) {
        const QImage grabbed = view.convertToFormat(QImage::Format_RGB32);
        const int rows = kArea.height() / 2;
        for (int dy = 0; dy <= 2; ++dy)
            for (int dx = 0; dx <= 2; ++dx) {
                const int viewTop = storedTop == 0 ? dy : kArea.height() - rows - dy;
                bool same = true;
                for (int y = 0; y < rows && same; ++y)
                    for (int x = 0; x < stored.width() && same; ++x) {
                        const QRgb a = stored.pixel(x, storedTop + y), b = grabbed.pixel(x + dx, viewTop + y);
                        same = std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
                               std::abs(qBlue(a) - qBlue(b)) <= 1;
                    }
                if (same) return true;
            }
        return false;
    };
    EXPECT_TRUE(shows(lastView, 0)) << "the stitch does not start with the earliest lines";
    EXPECT_TRUE(shows(firstView, stored.height() - kArea.height() / 2))
        << "the stitch does not end with the lines first shown";
    EXPECT_EQ(app.terminate(), 0);
    terminal.kill();
    terminal.waitForFinished(5000);
}
