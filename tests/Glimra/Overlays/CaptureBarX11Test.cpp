// The real capture bar on the test desktop, in a process of its own, driven
// with xdotool like a person would.

#include <algorithm>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include "Glimra/Overlays/CaptureBarModel.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"
#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using namespace std::chrono_literals;

// Upper limit for one nextLine() call, in milliseconds. A driver that stays silent makes the test
// fail after 15 s instead of blocking the run.
constexpr int kWaitMs = 15000;

// ASSERT_EQ in a void helper returns from the helper alone. A failing xdotool marks the test as
// failed, yet the test that called it carries on with its next step.
void xdotool(const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool("xdotool", arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Owns the child process for the length of a test. Its standard output is a line protocol: "ready"
// is the point after which keys may be sent, then comes a result such as "area …" or "cancelled".
class Driver {
public:
    explicit Driver(QStringList arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child has to be an X11 client whatever platform the environment names, because
        // xdotool and xwininfo see X11 windows and nothing else.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        // Error output goes through to the test's own, so log messages cannot be taken for
        // protocol lines by nextLine().
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            QString::fromStdString((testsupport::TestEnvironment::binaryDir() / "tests" / "CaptureBarDriver").string()),
            arguments);
    }
    ~Driver() {
        // Closes the child's standard input and leaves it 5 s to exit before the kill. The last
        // wait lets a killed process end before QProcess is destroyed.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    // Returns the next complete line without its line end, or an empty string at the deadline, so
    // a timeout shows up as a failed comparison in the test.
    std::string nextLine() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!process_.canReadLine() && std::chrono::steady_clock::now() < deadline) process_.waitForReadyRead(100);
        return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : std::string();
    }

private:
    QProcess process_;
};

// Looks for the title anywhere in the window tree of the root window. A hit means that a window of
// that name exists, which is also how the tests learn that one is gone.
bool shown(const char* title) {
    const auto tree = testsupport::runTool("xwininfo", {"-root", "-tree"}, 10000);
    return tree.out.find(title) != std::string::npos;
}

using testsupport::waitFor;

} // namespace

TEST(CaptureBarX11, ReturnCapturesTheDefaultSelectionAndEverythingGoes) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Puts the pointer on the primary screen before the driver starts; the expected rectangle
    // below is computed from that same screen.
    xdotool({"mousemove", std::to_string(screen.center().x()), std::to_string(screen.center().y())});
    Driver driver;
    ASSERT_EQ(driver.nextLine(), "ready");
    EXPECT_TRUE(waitFor([] { return shown("Glimra Capture Bar") && shown("Glimra Capture Dock"); }));
    xdotool({"key", "Return"});
    const QRectF s = glimra::overlays::defaultCaptureSelection(screen.size());
    const std::string line = driver.nextLine();
    // The selection has y pointing up and the driver reports from the top, so top = height − y −
    // selection height: on a 900 high screen, y 300 and height 240 give 360.
    const std::string tail = " " + QString::number(s.x()).toStdString() + " " +
                             QString::number(screen.height() - s.y() - s.height()).toStdString() + " " +
                             QString::number(s.width()).toStdString() + " " + QString::number(s.height()).toStdString();
    // Searching backwards from position 0 can match at the start alone, so this is a "begins with"
    // check. What stands between "area " and the four numbers is left open.
    EXPECT_EQ(line.rfind("area ", 0), 0u) << line;
    // The min keeps the start at 0 when the line is shorter than the tail, as after a timeout.
    // Without it the unsigned subtraction would wrap and substr would throw.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
    EXPECT_TRUE(waitFor([] { return !shown("Glimra Capture Bar") && !shown("Glimra Capture Dock"); }));
}

TEST(CaptureBarX11, EscapeCancelsAndGivesTheKeyboardBack) {
    Driver driver;
    ASSERT_EQ(driver.nextLine(), "ready");
    xdotool({"key", "Escape"});
    EXPECT_EQ(driver.nextLine(), "cancelled");
    EXPECT_TRUE(waitFor([] { return !shown("Glimra Capture Bar"); }));

    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Key probe"));
    field.show();
    field.activateWindow();
    // xdotool types into whatever has the focus, so the key must wait until this field's window is
    // active.
    ASSERT_TRUE(waitFor([&] { return field.isActiveWindow(); }));
    xdotool({"key", "k"});
    EXPECT_TRUE(waitFor([&] { return field.text() == QStringLiteral("k"); })) << "keys still go to the capture bar";
}

namespace {

// xcompmgr for the life of a test.
class Compositor {
public:
    Compositor() {
        process_.start(QStringLiteral("xcompmgr"), {});
        process_.waitForStarted(5000);
        // A started process is not yet a working compositor, so the pause leaves it time to take
        // over the screen before a driver reports on it.
        std::this_thread::sleep_for(500ms);
    }
    ~Compositor() {
        // Waits for the end, since a compositor left running would spoil a later test that expects
        // "compositor no".
        process_.terminate();
        if (!process_.waitForFinished(3000)) process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QProcess process_;
};

// A white window over the whole screen, so the dim and the punch show.
void expectDimOutsideAndClearInside(bool withCompositor) {
    // Declared first and so destroyed last: the compositor outlives both the white window and the
    // driver.
    std::optional<Compositor> compositor;
    if (withCompositor) compositor.emplace();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget white;
    white.setWindowFlags(Qt::FramelessWindowHint);
    white.setStyleSheet(QStringLiteral("background: white"));
    white.setGeometry(screen);
    white.show();
    ASSERT_TRUE(waitFor([&] { return white.windowHandle() && white.windowHandle()->isExposed(); }));
    // Exposed does not mean painted yet; the white has to be on the screen before the driver
    // starts.
    std::this_thread::sleep_for(200ms);

    Driver driver({QStringLiteral("compositing")});
    EXPECT_EQ(driver.nextLine(), withCompositor ? "compositor yes" : "compositor no");
    ASSERT_EQ(driver.nextLine(), "ready");
    // The default selection, in top-left pixels at scale 1.
    const QRectF s = glimra::overlays::defaultCaptureSelection(screen.size());
    const QPoint inside(int(s.center().x()), int(screen.height() - s.center().y()));
    const QPoint outside(screen.width() / 8, screen.height() / 2);
    QImage shot;
    // Plain white has red 255 and dimmed white about 151, so 200 tells them apart. The picture
    // that ends the wait is the one checked below.
    const bool settled = waitFor([&] {
        shot = ScreenCaptureService::shared().captureDisplay(std::nullopt, false, false);
        return !shot.isNull() && shot.pixelColor(outside).red() < 200;
    });
    ASSERT_TRUE(settled) << "the screen is never dimmed";
    // White under a 42 % layer whose red is 8: 147.9 + 3.4 is about 151.
    EXPECT_NEAR(shot.pixelColor(outside).red(), 255 * 0.58 + 8 * 0.42, 6);
    EXPECT_GE(shot.pixelColor(inside).red(), 250);
    xdotool({"key", "Escape"});
    EXPECT_EQ(driver.nextLine(), "cancelled");
}

} // namespace

TEST(CaptureBarX11, DimsTheLiveScreenUnderACompositor) { expectDimOutsideAndClearInside(true); }

TEST(CaptureBarX11, DimsTheStillWithoutACompositor) { expectDimOutsideAndClearInside(false); }

// Windows of the driver process on the screen (the menu adds one).
int driverWindowsShown() {
    // xdotool prints one window id per line, so the newlines are the count, and no match gives 0.
    const auto found = testsupport::runTool("xdotool", {"search", "--onlyvisible", "CaptureBarDriver"}, 10000);
    return int(std::count(found.out.begin(), found.out.end(), '\n'));
}

TEST(CaptureBarX11, EscapeAfterTheOptionsMenuClosedReachesTheCanvas) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const glimra::overlays::CaptureBarScreen screen{0, QRectF(primary->geometry()),
                                                    QRectF(primary->availableGeometry())};
    CaptureDockBarState state;
    state.language = VeskLanguage::en;
    // The driver's widgets are out of reach in another process, so a view built here tells where
    // the options button lies. This holds as long as both have the same layout.
    MacCaptureDockBarView layout(state);
    QPointF options;
    for (const auto& item : layout.layoutItems())
        if (item.item == MacCaptureDockBarView::Item::options) options = item.rect.center();
    // Item rectangles are relative to the dock, so the dock's place on the screen is added.
    const QPointF click = glimra::overlays::captureDockOrigin(screen) + options;

    Driver driver;
    ASSERT_EQ(driver.nextLine(), "ready");
    int before = 0;
    // The count before the click is the baseline: more windows mean the menu is open, and a return
    // to it means the menu has closed.
    ASSERT_TRUE(waitFor([&] { return (before = driverWindowsShown()) > 0; })) << "the bar is not on the screen";
    xdotool({"mousemove", std::to_string(int(click.x())), std::to_string(int(click.y()))});
    xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([&] { return driverWindowsShown() > before; })) << "no menu opened";
    std::this_thread::sleep_for(300ms);
    xdotool({"key", "Escape"}); // closes the menu only
    ASSERT_TRUE(waitFor([&] { return driverWindowsShown() <= before; })) << "the menu stayed open";
    EXPECT_TRUE(shown("Glimra Capture Bar")) << "the first Escape closed the bar, not the menu";
    xdotool({"key", "Escape"});
    EXPECT_EQ(driver.nextLine(), "cancelled");
}
