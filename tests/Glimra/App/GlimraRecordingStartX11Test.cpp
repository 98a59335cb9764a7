// The real Glimra records its one screen whole, with the studio hidden: the
// pill would be in every frame, so the start is told by the desktop's
// notification server (one the test plays on its session bus), which names
// how to stop; the named key stops it. The tray menu is named only when a
// tray host (a status-notifier watcher on the bus) shows our item.

#include "RunningGlimra.hpp"
#include "support/fakes/FakeNotificationServer.hpp"
#include "support/fakes/FakeStatusNotifierWatcher.hpp"

namespace {

using namespace testsupport;

// Ctrl+Alt+<key> held down for as long as a person's press lasts.
void holdChord(const std::string& key) {
    xdotool({"keydown", "ctrl+alt+" + key});
    std::this_thread::sleep_for(300ms);
    xdotool({"keyup", key, "keyup", "alt", "keyup", "ctrl"});
}

double durationSeconds(const std::filesystem::path& file) {
    const auto result =
        runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()}, 30000);
    return result.exitCode == 0 && !result.out.empty() ? std::stod(result.out) : 0;
}

} // namespace

TEST(GlimraRecordingStartX11, AWholeScreenRecordingIsAnnouncedByTheDesktop) {
    for (const bool withTray : {false, true}) {
        SCOPED_TRACE(withTray ? "with a tray host" : "without a tray host");
        FakeNotificationServer server;
        ASSERT_TRUE(server.start()) << "no session bus, or another notification server";
        std::optional<FakeStatusNotifierWatcher> watcher;
        if (withTray) {
            ASSERT_TRUE(watcher.emplace().start()) << "another watcher is on the bus";
        }
        TempDir home;
        RunningGlimra app(home, RunningGlimra::kPreferences, QStringList{"--autostart"});
        ASSERT_TRUE(waitFor([&] { return app.log().find("Launched Glimra") != std::string::npos; }));
        ASSERT_FALSE(windowVisible("Glimra")) << "the studio is on the screen";
        if (withTray) {
            ASSERT_TRUE(waitFor([&] { return !watcher->registeredItems().isEmpty(); })) << "no tray item registered";
        }

        holdChord("4");
        ASSERT_TRUE(waitFor([&] { return !server.shown().isEmpty(); })) << "no notification; the log says:\n"
                                                                        << app.log();
        const auto shown = server.shown().front();
        EXPECT_EQ(shown.appName, "Glimra");
        EXPECT_EQ(shown.summary, "Recording started");
        EXPECT_TRUE(shown.body.contains("Ctrl+Alt+4")) << shown.body.toStdString();
        EXPECT_EQ(shown.body.contains("tray menu"), withTray) << shown.body.toStdString();
        EXPECT_EQ(shown.hints.value("urgency").toInt(), 1) << "a confirmation, not a failure";
        EXPECT_FALSE(windowVisible("Glimra Recording")) << "a pill was shown where it is recorded";
        const std::string log = app.log();
        EXPECT_NE(log.find("Recording started — stop it with Ctrl+Alt+4"), std::string::npos) << log;
        EXPECT_EQ(log.find("Recording started — stop it with Ctrl+Alt+4 or from the tray menu") != std::string::npos,
                  withTray)
            << log;
        EXPECT_EQ(log.find("floating pill"), std::string::npos) << "the toast points to a pill that is not there";

        std::this_thread::sleep_for(1500ms); // something to record
        holdChord("4");
        ASSERT_TRUE(waitFor([&] { return !app.history().empty(); }, 60s)) << "the key did not stop the recording";
        const CaptureHistoryEntry entry = app.history().front();
        EXPECT_EQ(entry.kind(), CaptureMediaKind::video);
        const auto file = app.historyFile(entry);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(decodeErrors(file), "");
        EXPECT_GE(durationSeconds(file), 1.0);
        EXPECT_EQ(app.terminate(), 0);
    }
}
