// Runs in the test session, which brings a private D-Bus session bus.

#include "Platform/DesktopNotifications.hpp"

#include <gtest/gtest.h>

#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeNotificationServer.hpp"

// The notification reaches the session's server with its texts, the body
// escaped so markup in it shows as written, as a critical one of its
// application.
TEST(DesktopNotifications, PostsToTheSessionsNotificationServer) {
    testsupport::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    const auto notifications = platform::makeSessionDesktopNotifications("Glimra", "glimra");
    ASSERT_TRUE(notifications->post({"Recording stopped", "No room left for <Screen & Sound>.mp4", true}));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !server.shown().isEmpty(); }));
    const auto& shown = server.shown().front();
    EXPECT_EQ(shown.appName, "Glimra");
    EXPECT_EQ(shown.summary, "Recording stopped");
    EXPECT_EQ(shown.body, "No room left for &lt;Screen &amp; Sound&gt;.mp4");
    EXPECT_EQ(shown.hints.value("urgency").toInt(), 2);
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "glimra");
}
