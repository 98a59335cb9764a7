// The Record menu's entries, the Stop button's time and the two forms.

#include <set>

#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include "Glimra/Studio/RecordMenuModel.hpp"
#include "Glimra/Studio/RecordMenuOrStopButton.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

using glimra::studio::RecordMenuItem;

// Covers the Record control at two levels: free functions that turn windows and elapsed seconds
// into entries and text, then the widget built over them. The widget tests only change the view
// model and read the child buttons straight after, so an update has to reach the buttons before
// the setter returns.
TEST(RecordMenuItems, WindowsFollowASeparatorAndStopAtEight) {
    EXPECT_EQ(glimra::studio::recordMenuItems({}, VeskLanguage::en).size(), 2u);
    std::vector<CaptureWindowInfo> windows;
    // Ten windows with ids 100 to 109 go in and eight are kept after the two fixed entries, so
    // index 9 holds the eighth window, id 107. The label comes from the third field, not from the
    // title "t".
    for (std::uint32_t i = 0; i < 10; ++i) windows.push_back({100 + i, "t", i == 0 ? "Tom & Jerry" : "Editor", {}});
    const auto items = glimra::studio::recordMenuItems(windows, VeskLanguage::tr);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_TRUE(items[2].separatorBefore);
    EXPECT_FALSE(items[3].separatorBefore);
    EXPECT_EQ(items[2].title, QStringLiteral("Pencere: Tom & Jerry"));
    EXPECT_EQ(items[9].windowID, 107u);
    EXPECT_EQ(items[9].kind, RecordMenuItem::Kind::window);
}

TEST(StopButtonText, RoundsToSecondsAndAddsHours) {
    EXPECT_EQ(glimra::studio::stopButtonText(7.4, VeskLanguage::en), QStringLiteral("Stop 00:07"));
    EXPECT_EQ(glimra::studio::stopButtonText(7.4, VeskLanguage::tr), QStringLiteral("Bitir 00:07"));
    // 3725 s is 1 × 3600 + 2 × 60 + 5. The hour appears without padding, while minutes and seconds
    // keep two digits.
    EXPECT_EQ(glimra::studio::stopButtonText(3725, VeskLanguage::en), QStringLiteral("Stop 1:02:05"));
}

class RecordMenuOrStopButtonTest : public testsupport::StudioFixture {};

TEST_F(RecordMenuOrStopButtonTest, SwitchesFormsAndKeepsAmpersandsInTheMenu) {
    makeViewModel();
    viewModel->setLanguage(VeskLanguage::en);
    viewModel->setAvailableWindows({{7, "Doc", "Tom & Jerry", {}}});
    RecordMenuOrStopButton control(*viewModel);
    control.show();
    EXPECT_TRUE(control.recordButton()->isVisible());
    EXPECT_FALSE(control.stopButton()->isVisible());
    QMenu* menu = control.buildMenu();
    ASSERT_EQ(menu->actions().size(), 4); // two, a separator, one window
    // recordMenuItems leaves a single "&" in its title. It is doubled only for the QAction, where
    // Qt would otherwise take it as a mnemonic marker.
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Window: Tom && Jerry"));

    viewModel->setIsRecording(true);
    viewModel->setRecordingElapsed(7.4);
    EXPECT_FALSE(control.recordButton()->isVisible());
    EXPECT_EQ(control.stopButton()->text(), QStringLiteral("Stop 00:07"));
    viewModel->setIsRecordingPaused(true);
    EXPECT_STREQ(control.pauseButton()->symbol()->name, "play.fill");
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(control.stopButton()->text(), QStringLiteral("Bitir 00:07"));
}

TEST_F(RecordMenuOrStopButtonTest, StopKeepsItsWidthWhileTheClockRuns) {
    makeViewModel();
    viewModel->setIsRecording(true);
    RecordMenuOrStopButton control(*viewModel);
    control.show();
    for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr}) {
        viewModel->setLanguage(language);
        std::set<int> widths;
        // Runs through each MM:SS text of the first hour and stops before 3600, where the hour
        // form would make the text longer.
        for (int seconds = 0; seconds < 3600; ++seconds) {
            viewModel->setRecordingElapsed(seconds);
            // The loop never returns to the event loop, so a pending relayout is forced here;
            // otherwise width() could still be the old value.
            control.layout()->activate();
            widths.insert(control.stopButton()->width());
        }
        EXPECT_EQ(widths.size(), 1u) << "from " << *widths.begin() << " to " << *widths.rbegin() << " px";
        // A constant width alone would also pass with cut-off text, so the final width is compared
        // with what the button asks for.
        EXPECT_GE(control.stopButton()->width(), control.stopButton()->sizeHint().width()) << "text clipped";
    }
}
