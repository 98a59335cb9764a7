// A recording of the real Glimra that stops by itself, its disk full, while
// no window of ours is on the screen: the desktop's notification server (one
// the test plays on its session bus) is asked to say so.

#include <optional>

#include "RunningGlimra.hpp"
#include "support/FileSizeLimit.hpp"
#include "support/fakes/FakeNotificationServer.hpp"

namespace {

using namespace testsupport;

// Room for the settings, the log and the history's index, not for seconds of
// a full-screen recording.
constexpr rlim_t kDiskRoomBytes = 96 * 1024;

} // namespace

TEST(GlimraRecordingFailureX11, ARecordingStoppedByAFullDiskIsToldByTheDesktop) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start()) << "no session bus, or another notification server";
    TempDir home;
    std::optional<RunningGlimra> app;
    {
        // Inherited by the application: its files stop growing there.
        const FileSizeLimit full(kDiskRoomBytes);
        app.emplace(home, RunningGlimra::kPreferences, QStringList{"--autostart"});
    }
    ASSERT_TRUE(waitFor([&] { return app->log().find("Launched Glimra") != std::string::npos; }));
    EXPECT_FALSE(windowVisible("Glimra")) << "the studio is on the screen";

    xdotool({"key", "ctrl+alt+4"});
    // The start of the whole-screen recording is told too, before it.
    const auto stoppedAt = [&]() -> qsizetype {
        const auto& shown = server.shown();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i].summary == "Recording stopped") return i;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return stoppedAt() >= 0; }, 60s)) << "no notification; the log says:\n" << app->log();
    const auto shown = server.shown()[stoppedAt()];
    EXPECT_EQ(shown.appName, "Glimra");
    EXPECT_TRUE(shown.body.contains("File too large")) << shown.body.toStdString();
    EXPECT_EQ(shown.hints.value("urgency").toInt(), 2);
    EXPECT_NE(app->log().find("Recording started"), std::string::npos) << "it was a start that failed";
    EXPECT_EQ(app->terminate(), 0);
}
