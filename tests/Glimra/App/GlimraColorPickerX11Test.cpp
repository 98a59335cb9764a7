// The colour picker of the real Glimra while no window of ours is on the
// screen: the desktop's notification server (one the test plays on its
// session bus) confirms the copied colour.

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"
#include "support/fakes/FakeNotificationServer.hpp"

using namespace testsupport;

TEST(GlimraColorPickerX11, APickedColourIsConfirmedByTheDesktopWhileTheStudioIsHidden) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start()) << "no session bus, or another notification server";
    const CaptureWindowHelper other({{"Swatch", "swatch", "Swatch", QRect(100, 100, 400, 300), 0x3366CC, ""}});
    TempDir home;
    RunningGlimra app(home, RunningGlimra::kPreferences, QStringList{"--autostart"});
    ASSERT_TRUE(waitFor([&] { return app.log().find("Launched Glimra") != std::string::npos; }));
    EXPECT_FALSE(windowVisible("Glimra")) << "the studio is on the screen";

    xdotool({"mousemove", "300", "250"});
    xdotool({"key", "ctrl+alt+8"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    // The overlay takes the pointer once it is painted.
    std::this_thread::sleep_for(300ms);
    xdotool({"click", "1"});

    ASSERT_TRUE(waitFor([&] { return !server.shown().isEmpty(); })) << "no notification; the log says:\n" << app.log();
    const auto& shown = server.shown().front();
    EXPECT_EQ(shown.appName, "Glimra");
    EXPECT_EQ(shown.summary, "Pixel Color Picker");
    EXPECT_EQ(shown.body, "Copied color #3366CC — Ready for Ctrl+V");
    EXPECT_EQ(shown.hints.value("urgency").toInt(), 1) << "a confirmation, not an alarm";
    const auto clip = runTool("xclip", {"-selection", "clipboard", "-o"}, 10000);
    EXPECT_EQ(clip.out, "#3366CC");
    EXPECT_FALSE(windowVisible("Glimra")) << "the confirmation brought the studio up";
    EXPECT_EQ(app.terminate(), 0);
}
