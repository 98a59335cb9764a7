// Every test process has a D-Bus session bus of its own.

#include "Platform/DesktopNotifications.hpp"

#include <QCoreApplication>
#include <QProcess>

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

// Started by the test below, beside it.
TEST(DesktopNotificationsBeside, DISABLED_OwnsTheServer) {
    testsupport::FakeNotificationServer server;
    ASSERT_TRUE(server.start()) << "another test's server holds the name";
}

// Two tests that each play the notification server can run at once: neither
// finds the name taken by the other.
TEST(DesktopNotifications, TestsRunningAtOnceEachOwnTheServer) {
    testsupport::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    QProcess beside;
    beside.setProcessChannelMode(QProcess::MergedChannels);
    beside.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=DesktopNotificationsBeside.DISABLED_OwnsTheServer", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(beside.waitForFinished(60000));
    EXPECT_EQ(beside.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(beside.exitCode(), 0) << beside.readAll().toStdString();
}
