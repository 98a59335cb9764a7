// The frontmost-application tracker over the real window system, on Xvfb with
// openbox: windows of a helper process take turns in front, this process's
// own window in between.

#include "GlimraViewModel/Ports/FrontmostAppTracker.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "support/EventLoopWait.hpp"

namespace {

using testsupport::processEventsUntil;

void windowActivate(WId window) {
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", QString::number(window)}), 0);
}

class FrontmostAppTrackerX11Test : public testing::Test {
protected:
    void SetUp() override {
        own.setTitle("own");
        own.setGeometry(1500, 700, 200, 120);
        own.show();
        ASSERT_TRUE(processEventsUntil([&] { return own.isExposed(); }));
    }

    // Waits until the window system itself names `window` as active.
    void waitUntilActive(WId window) {
        ASSERT_TRUE(processEventsUntil([&] {
            const auto now = windowSystem->frontmostApplication();
            return now && now->window == window;
        })) << "openbox did not activate "
            << window;
    }

    std::unique_ptr<platform::WindowSystem> windowSystem = platform::makeWindowSystem();
    WindowSystemFrontmostTracker tracker{*windowSystem, QCoreApplication::applicationPid()};
    QWindow own;
};

TEST_F(FrontmostAppTrackerX11Test, ReportsFocusMovingBetweenAnotherProcesssWindowsAndSkipsOurOwn) {
    testsupport::CaptureWindowHelper helper({
        {"A", "glimrahelper", "GlimraHelper", QRect(100, 100, 300, 200), 0xff0000, ""},
        {"B", "glimrahelper", "GlimraHelper", QRect(500, 100, 300, 200), 0x00ff00, ""},
    });
    const WId a = helper.ids().at(0), b = helper.ids().at(1);
    windowActivate(a);
    waitUntilActive(a);

    std::vector<FrontmostApp> reports;
    auto observer = tracker.observeActivations([&](const FrontmostApp& app) { reports.push_back(app); });

    windowActivate(b);
    ASSERT_TRUE(processEventsUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports.back().window, b);
    EXPECT_EQ(reports.back().pid, helper.pid());
    EXPECT_EQ(reports.back().wmClass, "GlimraHelper");
    const auto front = tracker.frontmostOtherApp();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->window, b);

    // Our own window in front: nothing reported, and no other application is
    // frontmost, but the topmost other window is still B.
    const std::size_t before = reports.size();
    windowActivate(own.winId());
    waitUntilActive(own.winId());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), before);
    EXPECT_FALSE(tracker.frontmostOtherApp());
    const auto topmost = tracker.topmostVisibleOtherApp();
    ASSERT_TRUE(topmost);
    EXPECT_EQ(topmost->window, b);

    // Back to A through the tracker itself, as the focus restore does.
    tracker.activate(FrontmostApp{a, helper.pid(), "glimrahelper", "GlimraHelper"});
    ASSERT_TRUE(processEventsUntil([&] { return reports.size() > before; }));
    EXPECT_EQ(reports.back().window, a);

    observer.reset();
    windowActivate(b);
    waitUntilActive(b);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.back().window, a) << "no report after the observer ended";
}

} // namespace

namespace {

TEST_F(FrontmostAppTrackerX11Test, AnApplicationWhoseProcessEndedCountsAsTerminated) {
    std::optional<FrontmostApp> front;
    {
        testsupport::CaptureWindowHelper helper({
            {"A", "glimrahelper", "GlimraHelper", QRect(100, 100, 300, 200), 0xff0000, ""},
        });
        windowActivate(helper.ids().at(0));
        waitUntilActive(helper.ids().at(0));
        front = tracker.frontmostOtherApp();
        ASSERT_TRUE(front);
        EXPECT_FALSE(tracker.hasTerminated(*front));

        // The same pid, now held by a process that started later.
        WindowSystemFrontmostTracker reused(
            *windowSystem, QCoreApplication::applicationPid(),
            [start = std::uint64_t(100)](std::int64_t) mutable { return std::optional<std::uint64_t>(start++); });
        const auto seen = reused.frontmostOtherApp();
        ASSERT_TRUE(seen);
        EXPECT_TRUE(reused.hasTerminated(*seen));
    }
    EXPECT_TRUE(tracker.hasTerminated(*front));
}

} // namespace
