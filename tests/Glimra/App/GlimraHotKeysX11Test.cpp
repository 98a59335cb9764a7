// The real Glimra's keys pressed as a person presses them, with another
// program's window on the test desktop: a chord held for a moment, again and
// again, and Escape during a countdown while that window has the focus.

#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "RunningGlimra.hpp"

namespace {

using namespace testsupport;
using Glimra = testsupport::RunningGlimra;

// X key codes under Xvfb's US layout.
constexpr std::uint8_t kXEscape = 9;
constexpr std::uint8_t kXKeyX = 53;

constexpr int kRounds = 10;

// Ctrl+Alt+<key> held down for as long as a person's press lasts.
void holdChord(const std::string& key) {
    xdotool({"keydown", "ctrl+alt+" + key});
    std::this_thread::sleep_for(300ms);
    xdotool({"keyup", key, "keyup", "alt", "keyup", "ctrl"});
}

bool contains(const std::vector<std::uint8_t>& keys, std::uint8_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// The overlay takes the keyboard before the chord comes up, so the release
// goes to it; the next press must still count as a new one.
TEST(GlimraHotKeysX11, AChordHeldAMomentWorksEveryTime) {
    testsupport::TempDir home;
    Glimra app(home);
    ASSERT_TRUE(app.waitUntilReady());
    struct Chord {
        const char* key;
        const char* overlay;
    };
    for (const Chord chord : {Chord{"space", "Glimra Capture Bar"}, Chord{"2", "Glimra Region Selection"}}) {
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << "Ctrl+Alt+" << chord.key << ", press " << round);
            holdChord(chord.key);
            ASSERT_TRUE(waitFor([&] { return windowVisible(chord.overlay); })) << "the press did nothing";
            xdotool({"key", "Escape"});
            ASSERT_TRUE(waitFor([&] { return !windowVisible(chord.overlay); }));
        }
    }
    EXPECT_EQ(app.terminate(), 0);
}

// The pill never has the focus, yet Escape ends the count: the other window
// gets no Escape, keeps the focus, and nothing is captured.
TEST(GlimraHotKeysX11, EscapeEndsACountdownWhileAnotherWindowHasTheFocus) {
    CaptureWindowHelper other({{"Other", "other", "OtherProgram", QRect(100, 100, 400, 300), 0x3366CC, ""}});
    testsupport::TempDir home;
    constexpr std::chrono::seconds kCount{2};
    Glimra app(home, R"({"launchBehavior":"openStudioPanel","defaultDelaySeconds":2,"playCaptureSound":false})");
    ASSERT_TRUE(app.waitUntilReady());
    xdotool({"windowactivate", "--sync", std::to_string(other.ids().at(0))});

    xdotool({"key", "ctrl+alt+5"});
    ASSERT_TRUE(waitFor([] { return windowVisible("Glimra Countdown"); }));
    xdotool({"key", "Escape"});
    // A key for the other window after it: once it arrived, so had any Escape.
    xdotool({"key", "x"});
    ASSERT_TRUE(waitFor([&] { return contains(other.keysPressed(), kXKeyX); })) << "the other window lost the focus";
    EXPECT_FALSE(contains(other.keysPressed(), kXEscape)) << "Escape reached the other window";
    EXPECT_TRUE(waitFor([] { return !windowVisible("Glimra Countdown"); }));

    // Long enough for the count to have run out and its capture to be stored.
    EXPECT_FALSE(waitFor([&] { return !app.history().empty(); }, kCount + 3s)) << "the capture was taken";
    EXPECT_EQ(app.terminate(), 0);
}
