// The nine system-wide shortcuts: registration order, what each press runs,
// refused keys and sessions without a hot-key service.

#include "CaptureFixture.hpp"
#include "GlimraViewModel/Capture/GlobalHotkeyTable.hpp"
#include "VeskKit/HotKeys/VeskGlobalHotkeyManager.hpp"

using namespace std::chrono_literals;
using testsupport::CaptureFixture;

namespace {

class GlobalHotkeysTest : public CaptureFixture {
protected:
    // The view model's start-up listing runs on the pool over the fake
    // engines; it must end before they go.
    void TearDown() override {
        settle();
        viewModel.reset();
        settle();
    }
    void press(std::uint32_t id) {
        engines.hotKeyBackend.press({VeskGlobalHotkeyManager::kSignature, id});
        settle();
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> lines;
        for (const auto& entry : engines.logger.recentEntries(100, VeskLogLevel::warn))
            if (entry.category == "hotkeys") lines.push_back(entry.message);
        return lines;
    }
    void addStoredRegion(GlimraStudioViewModel& vm) {
        GlimraPreferences preferences = vm.preferences();
        preferences.lastCapturedRegionX = 10;
        preferences.lastCapturedRegionY = 10;
        preferences.lastCapturedRegionW = 40;
        preferences.lastCapturedRegionH = 30;
        preferences.lastCapturedDisplayID = kDisplay;
        vm.setPreferences(preferences);
    }
};

TEST_F(GlobalHotkeysTest, RegistersNineKeysInOrder) {
    makeViewModel();
    ASSERT_EQ(engines.hotKeyBackend.live.size(), 9u);
    for (std::uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(engines.hotKeyBackend.live[i].id, i + 1);
        EXPECT_EQ(engines.hotKeyBackend.live[i].signature, VeskGlobalHotkeyManager::kSignature);
    }
    EXPECT_TRUE(warnings().empty());
}

// Each id reaches its own command: the overlay it opens, or the countdown
// and capture it runs.
TEST_F(GlobalHotkeysTest, EachPressRunsItsCommand) {
    auto& vm = studio();
    GlimraPreferences preferences = vm.preferences();
    preferences.defaultDelaySeconds = 4;
    vm.setPreferences(preferences);

    press(2);
    ASSERT_EQ(ui.regionSelector.modes.size(), 1u);
    EXPECT_EQ(ui.regionSelector.modes[0], OverlayInitialMode::area);
    EXPECT_TRUE(ui.captureBar.presentedTools.empty()) << "Ctrl+Alt+2 must not open the capture bar";

    press(3);
    ASSERT_EQ(ui.regionSelector.modes.size(), 2u);
    EXPECT_TRUE(ui.regionSelector.hints[1].has_value()) << "the OCR selection shows its hint";

    press(9);
    EXPECT_EQ(ui.captureBar.presentedTools.size(), 1u);

    // Ctrl+Alt+5 (0x17) is the timed capture with the preferred delay, not
    // the last region (0x16).
    press(5);
    ASSERT_EQ(ui.countdown.runs.size(), 1u);
    EXPECT_EQ(ui.countdown.runs[0].first, 4);
    EXPECT_EQ(ui.countdown.runs[0].second, "Timed Screenshot");
}

TEST_F(GlobalHotkeysTest, LastRegionKeyCapturesTheStoredRegion) {
    auto& vm = studio();
    addStoredRegion(vm);
    press(6);
    for (int step = 0; step < 100 && vm.currentTitle() != QStringLiteral("Last Region"); ++step) {
        ui.scheduler.advance(10ms);
        settle();
    }
    EXPECT_EQ(vm.currentTitle(), QStringLiteral("Last Region"));
    EXPECT_TRUE(ui.countdown.runs.empty()) << "Ctrl+Alt+6 ran the timed capture";
}

TEST_F(GlobalHotkeysTest, ARefusedKeyIsLoggedAndTheOthersStillWork) {
    engines.hotKeyBackend.refusedKeys = {0x14}; // Ctrl+Alt+3, held by another client
    makeViewModel();
    settle();
    ASSERT_EQ(engines.hotKeyBackend.live.size(), 8u);
    // The refused key still used up its id.
    EXPECT_EQ(engines.hotKeyBackend.live[2].id, 4u);
    EXPECT_EQ(warnings(), std::vector<std::string>{"Ctrl+Alt+3 is held by another program"});
    press(9);
    EXPECT_EQ(ui.captureBar.presentedTools.size(), 1u);
}

TEST_F(GlobalHotkeysTest, WithoutAHotKeyServiceOneLineIsLogged) {
    engines.hotKeyBackend.reason = platform::HotKeyUnavailable::waylandSession;
    makeViewModel();
    EXPECT_TRUE(engines.hotKeyBackend.live.empty());
    const auto lines = warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Wayland"), std::string::npos) << lines[0];
}

TEST_F(GlobalHotkeysTest, APressAfterTheViewModelIsGoneDoesNothing) {
    makeViewModel();
    viewModel.reset();
    press(9);
    EXPECT_TRUE(ui.captureBar.presentedTools.empty());
}

} // namespace
