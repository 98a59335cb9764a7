// The real region selection overlay on the test desktop, split into two
// monitors of different heights and run at a scale factor of 2 in a process
// of its own, driven with xdotool like a person would.

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using namespace std::chrono_literals;

// Longest wait for one line from the driver, well below the 60 seconds after which the driver
// quits by itself.
constexpr int kWaitMs = 15000;

// A failed ASSERT_EQ leaves only this helper. The test is marked as failed, but its caller carries
// on with the next statement.
void run(const std::string& program, const std::vector<std::string>& arguments) {
    const auto result = testsupport::runTool(program, arguments, 10000);
    ASSERT_EQ(result.exitCode, 0) << program << ": " << result.err;
}

std::string firstOutput() {
    const auto result = testsupport::runTool("xrandr", {"-q"}, 10000);
    // The multiline option lets ^ match at the start of every line of the listing. The space
    // before "connected" keeps lines that say "disconnected" from matching.
    static const QRegularExpression connected(QStringLiteral("^(\\S+) connected"), QRegularExpression::MultilineOption);
    const auto match = connected.match(QString::fromStdString(result.out));
    return match.hasMatch() ? match.captured(1).toStdString() : "none";
}

// Two monitors side by side: A 1000 × 1080 and B 920 × 800 pixels.
class TwoMonitors {
public:
    TwoMonitors() {
        std::string output = firstOutput();
        // Each geometry reads width in pixels/millimetres x height in pixels/millimetres, then the
        // offset, so GB starts at x 1000, right where GA ends.
        for (const auto& [name, geometry] :
             {std::pair{"GA", "1000/265x1080/286+0+0"}, std::pair{"GB", "920/243x800/212+1000+0"}}) {
            run("xrandr", {"--setmonitor", name, geometry, output});
            added_.push_back(name);
            // The first monitor takes the real output and the second is defined with none, because
            // an output can belong to only one monitor.
            output = "none";
        }
    }
    // Uses runTool and ignores its result, so a monitor that can't be deleted doesn't fail the
    // test during cleanup.
    ~TwoMonitors() {
        for (auto it = added_.rbegin(); it != added_.rend(); ++it)
            testsupport::runTool("xrandr", {"--delmonitor", *it}, 10000);
    }
    // Asks a fresh backend on each call and returns 0 when no monitor has that name.
    std::uint32_t idOf(const std::string& name) const {
        for (const auto& m : platform::makeScreenCaptureBackend()->monitors())
            if (m.name == name) return m.id;
        return 0;
    }

private:
    std::vector<std::string> added_;
};

class Driver {
public:
    explicit Driver(const char* mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt reads this when the application starts, so it has to be in the environment before
        // start() and can't be applied to the test's own process.
        environment.insert("QT_SCALE_FACTOR", "2");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        // Errors go to the test's own error stream, which leaves standard output to the driver's
        // result lines.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromStdString(
                           (testsupport::TestEnvironment::binaryDir() / "tests" / "RegionSelectionDriver").string()),
                       {mode});
    }
    // Closing the channel ends the driver's standard input, which makes it quit by itself. It is
    // killed only if that takes over 5 seconds, and the last wait collects the killed process.
    ~Driver() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    // The next line the driver prints; empty when none comes in time.
    std::string nextLine() {
        // A line that is already buffered is returned at once; otherwise the wait runs in slices
        // of 100 ms until the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!process_.canReadLine() && std::chrono::steady_clock::now() < deadline) process_.waitForReadyRead(100);
        return process_.canReadLine() ? process_.readLine().trimmed().toStdString() : std::string();
    }

private:
    QProcess process_;
};

// Looks for the overlay's window title. The tree also lists unmapped windows, so false means the
// windows are gone and not just hidden.
bool overlayOnScreen() {
    const auto tree = testsupport::runTool("xwininfo", {"-root", "-tree"}, 10000);
    return tree.out.find("Glimra Region Selection") != std::string::npos;
}

using testsupport::waitFor;

void xdotool(const std::vector<std::string>& arguments) { run("xdotool", arguments); }

} // namespace

TEST(RegionSelectionX11, ADragOnTheSecondMonitorReturnsItsDisplayAndPoints) {
    TwoMonitors monitors;
    // Puts the pointer on B before the overlay opens; the press below happens at this spot without
    // another move.
    xdotool({"mousemove", "1100", "100"});
    Driver driver("area");
    ASSERT_EQ(driver.nextLine(), "ready");
    EXPECT_TRUE(waitFor(overlayOnScreen));
    xdotool({"mousedown", "1"});
    // Moves in steps with pauses, so that the overlay can receive a drag as separate motions and
    // not as one jump.
    for (const char* step : {"1150", "1200", "1250", "1300"}) {
        xdotool({"mousemove", step, step == std::string("1300") ? "300" : "200"});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});
    // Pixels (1100, 100)–(1300, 300) on B are points (50, 50)–(150, 150) at scale 2.
    EXPECT_EQ(driver.nextLine(), "region " + std::to_string(monitors.idOf("GB")) + " 50 50 100 100");
    // The driver is still running here because its input is open, so the windows must have been
    // removed by the selection itself and not by the process ending.
    EXPECT_TRUE(waitFor([] { return !overlayOnScreen(); })) << "the overlay windows stay after the outcome";
}

TEST(RegionSelectionX11, EscapeCancelsAndGivesTheKeyboardBack) {
    TwoMonitors monitors;
    xdotool({"mousemove", "300", "900"});
    {
        Driver driver("area");
        ASSERT_EQ(driver.nextLine(), "ready");
        xdotool({"key", "Escape"});
        EXPECT_EQ(driver.nextLine(), "cancelled");
        EXPECT_TRUE(waitFor([] { return !overlayOnScreen(); })) << "a window of the overlay is left";

        // The driver still runs; another window gets the keys now.
        QLineEdit field;
        field.setWindowTitle(QStringLiteral("Key probe"));
        field.show();
        field.activateWindow();
        // The key must not be sent before the field is active, or it could go to another window
        // and fail the check for the wrong reason.
        ASSERT_TRUE(waitFor([&] { return field.isActiveWindow(); }));
        xdotool({"key", "k"});
        EXPECT_TRUE(waitFor([&] { return field.text() == QStringLiteral("k"); })) << "keys still go to the overlay";
    }
}
