/*
 * Checks how the application reports its launch and brings its main window forward, without a real
 * window system or real waiting. A recording window list stands in for the desktop and notes the
 * calls made on it as text, so one comparison covers which calls were made, on which window and in
 * which order. A fake scheduler moves time by hand, which lets the launch test look just before
 * and just after the delay. Bundle data and log files live in temporary folders that belong to the
 * fixture. Reopening is checked through both the window calls and a posted notification.
 */
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/NotificationCenter.hpp"
#include "VeskKit/App/VeskAppActivationDelegate.hpp"
#include "VeskKit/Feedback/VeskFeedbackService.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeScheduler.hpp"

namespace {

using namespace std::chrono_literals;
using Window = VeskApplicationWindows::Window;

// Records every call the delegate makes on the windows, in order.
class RecordingWindows : public VeskApplicationWindows {
public:
    std::vector<Window> list;
    std::vector<std::string> calls;

    std::vector<Window> windows() const override { return list; }
    void activateApplication() override { calls.push_back("activate"); }
    void restore(WindowID id) override { calls.push_back("restore " + std::to_string(id)); }
    void makeKeyAndOrderFront(WindowID id) override { calls.push_back("front " + std::to_string(id)); }
};

class VeskAppActivationDelegateTest : public testing::Test {
protected:
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on to create its bundle.
    void writeInfo(const std::string& entries) {
        std::ofstream(dir / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                          << entries << "</dict></plist>\n";
    }

    testsupport::TempDir dir;
    testsupport::TempDir logs;
    RecordingWindows windows;
    testsupport::FakeScheduler scheduler;
};

TEST_F(VeskAppActivationDelegateTest, LogsTheLaunchThenRaisesTheMainWindowATenthOfASecondLater) {
    writeInfo(
        "<key>CFBundleName</key><string>Glimra</string>"
        "<key>CFBundleShortVersionString</key><string>2.3.1</string><key>CFBundleVersion</key><string>231</string>");
    // After the id, the flags say whether the window can be the main one, whether it is a panel
    // and whether it is minimised. Window 4 would qualify as well, so the test also shows that the
    // first suitable window wins.
    windows.list = {{1, false, false, false}, {2, true, true, false}, {3, true, false, true}, {4, true, false, false}};
    platform::Bundle bundle(dir.path());
    VeskAppLogger logger("Glimra", logs.path());
    VeskAppActivationDelegate delegate(windows, scheduler, bundle, &logger);

    delegate.applicationDidFinishLaunching();
    const auto entries = logger.recentEntries(5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "lifecycle");
    EXPECT_EQ(entries[0].level, VeskLogLevel::info);
    EXPECT_EQ(entries[0].message, "Glimra v2.3.1 (231) launched (" + VeskFeedbackService::currentOSDescription() + ")");
    // The prefix is 20 characters long, so finding the text at index 20 proves that the system
    // description starts with "Linux " right after the version.
    EXPECT_EQ(entries[0].message.find("launched (Linux "), std::string("Glimra v2.3.1 (231) ").size());

    EXPECT_TRUE(windows.calls.empty());
    // At 99 ms nothing may have happened yet, and one more millisecond completes the 100 ms delay.
    scheduler.advance(99ms);
    EXPECT_TRUE(windows.calls.empty());
    scheduler.advance(1ms);
    // Window 1 cannot be the main one and 2 is a panel; 3 is minimised, so restored first.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"activate", "restore 3", "front 3"}));
}

TEST_F(VeskAppActivationDelegateTest, NamesAndVersionsAnEmptyBundleByItsFallbacks) {
    // No Info.plist is written here, so the name falls back to that of the executable, the version
    // to 1.0.0 and the build to 100.
    platform::Bundle bundle(dir.path());
    EXPECT_EQ(VeskAppActivationDelegate::launchMessage(bundle), platform::Bundle::executablePath().filename().string() +
                                                                    " v1.0.0 (100) launched (" +
                                                                    VeskFeedbackService::currentOSDescription() + ")");
}

TEST_F(VeskAppActivationDelegateTest, ReopenRaisesAShownWindowOrAsksForANewOne) {
    int posted = 0;
    platform::ScopedObserver observer(platform::NotificationCenter::defaultCenter(),
                                      std::string(VeskAppActivationDelegate::kReopenStudioWindow),
                                      [&](const platform::Notification&) { ++posted; });
    windows.list = {{7, true, false, false}};
    platform::Bundle bundle(dir.path());
    VeskAppActivationDelegate delegate(windows, scheduler, bundle, nullptr);

    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"activate", "front 7"}));

    windows.calls.clear();
    // The list still holds window 7, but false makes the delegate activate and post the request
    // without raising it. The argument decides, not the list.
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"activate"}));
}

TEST_F(VeskAppActivationDelegateTest, OnlyPanelsMeansNothingIsRaised) {
    windows.list = {{1, true, true, false}, {2, true, true, true}};
    VeskAppActivationDelegate::bringStudioWindowToFront(windows);
    // Even the activation is left out, so a suitable window has to be found before anything is
    // called.
    EXPECT_TRUE(windows.calls.empty());
}

} // namespace
