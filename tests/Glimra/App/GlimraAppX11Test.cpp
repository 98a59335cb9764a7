// The real Glimra on the test desktop, in a process of its own with its own
// folders, driven with xdotool like a person would: global hot keys, a region
// capture that lands in the history and on the clipboard, and a second start
// that brings the first one's studio window back.

#include <QImage>

#include <xcb/xcb.h>

#include "Platform/JSON.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

constexpr std::uint8_t kXKey3 = 12;

// Holds Ctrl+Alt+<key> for the life of the object, as another program would.
class OtherKeyHolder {
public:
    explicit OtherKeyHolder(std::uint8_t keycode) : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const auto cookie = xcb_grab_key_checked(connection_, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        held_ = error == nullptr;
        free(error);
    }
    ~OtherKeyHolder() { xcb_disconnect(connection_); }
    bool held() const { return held_; }

private:
    xcb_connection_t* connection_;
    bool held_ = false;
};

// Escape closes whatever overlay is up, and it must be gone afterwards.
void dismiss(const std::string& window) {
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !windowVisible(window); })) << window << " stayed up";
}

} // namespace

TEST(GlimraAppX11, HotKeysReachTheirCommands) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());

    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); })) << "Ctrl+Alt+Space opened no bar";
    dismiss("Glimra Capture Bar");

    xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    EXPECT_FALSE(windowVisible("Glimra Capture Bar")) << "Ctrl+Alt+2 opened the capture bar";
    dismiss("Glimra Region Selection");

    // Ctrl+Alt+5 counts down the preferred second and captures the screen;
    // the last-region key would have opened the selection instead (none is stored).
    xdotool({"key", "ctrl+alt+5"});
    bool selectionSeen = false;
    ASSERT_TRUE(waitFor([&] {
        selectionSeen = selectionSeen || windowVisible("Glimra Region Selection");
        return !app.history().empty();
    }));
    EXPECT_FALSE(selectionSeen);
    EXPECT_EQ(app.history().front().title(), "Full Screen");
    EXPECT_EQ(app.terminate(), 0);
}

TEST(GlimraAppX11, AKeyHeldByAnotherProgramLeavesTheOthersWorking) {
    OtherKeyHolder holder(kXKey3);
    ASSERT_TRUE(holder.held());
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    EXPECT_NE(app.log().find("Ctrl+Alt+3 is held by another program"), std::string::npos) << app.log();

    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); }));
    dismiss("Glimra Capture Bar");
    xdotool({"key", "ctrl+alt+8"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    dismiss("Glimra Region Selection");
}

TEST(GlimraAppX11, ADraggedRegionLandsInTheHistoryAndOnTheClipboard) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    xdotool({"mousemove", "300", "200"});
    xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Region Selection"); }));
    std::this_thread::sleep_for(300ms);
    xdotool({"mousedown", "1"});
    for (const auto& [x, y] : {std::pair{"350", "240"}, std::pair{"420", "290"}, std::pair{"500", "350"}}) {
        xdotool({"mousemove", x, y});
        std::this_thread::sleep_for(30ms);
    }
    xdotool({"mouseup", "1"});

    ASSERT_TRUE(waitFor([&] { return !app.history().empty(); })) << "no capture reached the history";
    const CaptureHistoryEntry entry = app.history().front();
    EXPECT_EQ(entry.title(), "Area Capture");
    EXPECT_EQ(entry.width(), 200);
    EXPECT_EQ(entry.height(), 150);
    const QImage stored(QString::fromStdString(app.historyFile(entry).string()));
    EXPECT_EQ(stored.size(), QSize(200, 150));

    QImage copied;
    ASSERT_TRUE(waitFor([&] {
        const auto clip = testsupport::runTool("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}, 10000);
        copied = QImage::fromData(QByteArray::fromStdString(clip.out), "PNG");
        return !copied.isNull();
    })) << "nothing on the clipboard";
    EXPECT_EQ(copied.size(), QSize(200, 150));
}

TEST(GlimraAppX11, ASecondStartShowsTheHiddenStudioAgain) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    const std::string window = waitForWindow("Glimra");
    ASSERT_FALSE(window.empty());
    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", "ctrl+w"});
    ASSERT_TRUE(waitFor([] { return !windowVisible("Glimra"); })) << "Ctrl+W did not hide the studio";

    QProcess second;
    second.setProcessEnvironment(Glimra::environment(home));
    second.start(Glimra::program(), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitFor([] { return windowVisible("Glimra"); })) << "the first instance did not show its studio";
    const auto active = [] { return testsupport::runTool("xdotool", {"getactivewindow"}, 10000).out; };
    EXPECT_TRUE(waitFor([&] { return active() == window + "\n"; })) << "the studio is not the active window";
    EXPECT_EQ(app.terminate(), 0);
}

// The autostart entry's start waits in the tray, also when an instance runs
// already; the user's own start opens the bar as the behaviour says.
TEST(GlimraAppX11, AStartAtLoginLeavesTheScreenAlone) {
    constexpr const char* kPreferences = R"({"launchBehavior":"lastUsedCaptureTool","playCaptureSound":false})";
    // Past the launch's short delay and the bar's still, with room to spare.
    constexpr auto kBarWouldBeUp = 3s;
    {
        testsupport::TempDir home;
        Glimra app(home, kPreferences, {"--autostart"});
        ASSERT_TRUE(waitFor([&] { return app.log().find("Launched Glimra") != std::string::npos; }));
        EXPECT_FALSE(waitFor([] { return windowVisible("Glimra Capture Bar"); }, kBarWouldBeUp))
            << "the start at login opened the capture bar";
        EXPECT_EQ(app.terminate(), 0);
    }
    testsupport::TempDir home;
    Glimra app(home, kPreferences);
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Capture Bar"); })) << "the user's start opened no bar";
    dismiss("Glimra Capture Bar");

    QProcess atLogin;
    atLogin.setProcessEnvironment(Glimra::environment(home));
    atLogin.start(Glimra::program(), {"--autostart"});
    ASSERT_TRUE(atLogin.waitForFinished(15000));
    EXPECT_EQ(atLogin.exitCode(), 0);
    EXPECT_FALSE(waitFor([] { return windowVisible("Glimra Capture Bar"); }, kBarWouldBeUp))
        << "the start at login had the running instance open its bar";
    EXPECT_EQ(app.terminate(), 0);
}

TEST(GlimraAppX11, CtrlQTakesTheQuitPath) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    const std::string window = waitForWindow("Glimra");
    ASSERT_FALSE(window.empty());
    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", "ctrl+q"});
    EXPECT_TRUE(app.waitForExit(0));
    // Only the quit decision logs this before ending the event loop.
    EXPECT_NE(app.log().find("\"Quitting\""), std::string::npos);
}

// X keeps no clipboard: once Glimra has quit, the keeper serves its last copy.
TEST(GlimraAppX11, TheLastCopyOutlivesTheApplication) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    xdotool({"key", "ctrl+alt+1"});
    ASSERT_TRUE(waitFor([&] { return !app.history().empty(); })) << "no capture reached the history";
    const CaptureHistoryEntry entry = app.history().front();
    const auto copiedPNG = [] {
        const auto clip = testsupport::runTool("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"}, 10000);
        return QImage::fromData(QByteArray::fromStdString(clip.out), "PNG");
    };
    // An earlier copy may still be served until this one takes its place.
    const QSize size(int(entry.width()), int(entry.height()));
    ASSERT_TRUE(waitFor([&] { return copiedPNG().size() == size; })) << "the capture was not copied";

    EXPECT_EQ(app.terminate(), 0);
    EXPECT_TRUE(waitFor([&] { return copiedPNG().size() == size; })) << "the copy went with the application";

    // Another program copies: the keeper leaves, and that program after one paste.
    const std::filesystem::path text = home / "copied.txt";
    std::ofstream(text) << "done";
    EXPECT_EQ(testsupport::runTool("xclip", {"-i", "-selection", "clipboard", "-l", "1", text.string()}).exitCode, 0);
    EXPECT_TRUE(waitFor([] { return testsupport::runTool("xclip", {"-o", "-selection", "clipboard"}).out == "done"; }));
}

// A history whose index was deleted while its pictures stayed, and settings
// holding a value of a later version: the application starts with the
// user's settings, lists the pictures, and keeps them listed after the next
// capture; the value it cannot read is still in the file afterwards.
TEST(GlimraAppX11, AMissingIndexAndAnUnknownSettingLoseNothingAtStart) {
    testsupport::TempDir home;
    const std::filesystem::path folder = home / "data/Glimra/History";
    std::filesystem::create_directories(folder);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char* name : {"Glimra-20260130-080000-ABCDEF.png", "Glimra-20260131-091500-123456.png"})
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / name).string()), "PNG"));
    const auto indexed = [&folder] {
        std::ifstream in(folder / "history.json");
        const auto index = platform::json::tryParse(std::string(std::istreambuf_iterator<char>(in), {}));
        return index && index->is_array() ? index->size() : 0u;
    };

    Glimra app(home, R"({"launchBehavior":"openStudioPanel","playCaptureSound":false,)"
                     R"("postCaptureBehavior":"someModeOfALaterVersion"})");
    ASSERT_TRUE(app.waitUntilReady()) << "the studio did not open: the launch setting was lost";
    EXPECT_TRUE(waitFor([&] { return indexed() == 2; })) << "the pictures were not listed";

    xdotool({"key", "ctrl+alt+1"});
    EXPECT_TRUE(waitFor([&] { return indexed() == 3; })) << "the capture did not join the pictures";
    EXPECT_EQ(app.terminate(), 0);
    std::ifstream in(home / "config/Glimra/preferences.json");
    const std::string preferences(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(preferences.find("someModeOfALaterVersion"), std::string::npos) << preferences;
    EXPECT_NE(preferences.find("openStudioPanel"), std::string::npos) << preferences;
}
