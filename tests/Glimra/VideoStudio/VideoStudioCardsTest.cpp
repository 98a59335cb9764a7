// The inspector cards and the timeline card with recorded callbacks: what
// they show for given values and what each control reports.

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include "Glimra/VideoStudio/AutoZoomTimelineCard.hpp"
#include "Glimra/VideoStudio/KeyframeEditorCard.hpp"
#include "Glimra/VideoStudio/RecordingSettingsCard.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Glimra/VideoStudio/VideoEffectsCard.hpp"
#include "Glimra/VideoStudio/VideoExportCard.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

namespace {

// The card hands out a whole configuration on each change, not the single field, so a write has to
// carry along values that its pickers can't show.
TEST(RecordingSettingsCard, PickersShowNoSegmentForOtherValuesAndWriteTheirOwn) {
    std::vector<RecordingConfig> written;
    RecordingSettingsCard card(VeskLanguage::en, [&](const RecordingConfig& c) { written.push_back(c); });
    RecordingConfig config;
    // Neither 15 fps nor a 10 s countdown has a segment. The pickers then select nothing instead
    // of the nearest value, which would misstate the configuration.
    config.fps = 15;
    config.countdownSeconds = 10;
    config.captureMicrophone = true;
    card.setConfig(config);
    EXPECT_EQ(card.fpsPicker()->selectedIndex(), std::nullopt);
    EXPECT_EQ(card.countdownPicker()->selectedIndex(), std::nullopt);
    EXPECT_TRUE(written.empty()) << "showing values writes nothing";

    card.fpsPicker()->segment(0)->click();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].fps, 30);
    // Comparing the whole struct also covers the 10 s countdown: a card that rebuilt the
    // configuration from its selected segments would lose it here.
    RecordingConfig expected = config;
    expected.fps = 30;
    EXPECT_EQ(written[0], expected) << "only the fps changes";

    // Zero is a real choice with its own segment, so the picker must report index 0, which differs
    // from the empty optional it gives for 10.
    config.countdownSeconds = 0;
    card.setConfig(config);
    EXPECT_EQ(card.countdownPicker()->selectedIndex(), 0) << "Off";
    EXPECT_EQ(card.countdownPicker()->segment(0)->text(), QStringLiteral("Off"));
}

TEST(RecordingSettingsCard, WebcamRowsFollowTheBubbleToggle) {
    std::vector<RecordingConfig> written;
    RecordingSettingsCard card(VeskLanguage::tr, [&](const RecordingConfig& c) { written.push_back(c); });
    // `isVisible()` is false for a child of a window that isn't shown, so without this the later
    // checks for visible rows would fail whatever the toggle did.
    card.show();
    card.setConfig(RecordingConfig{});
    EXPECT_FALSE(card.positionRow()->isVisible());
    EXPECT_FALSE(card.circularToggle()->isVisible());
    card.webcamToggle()->click();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].webcamPiP.enabled);
    // The test plays the owner's part: the click reports a configuration, and the card gets it
    // back through `setConfig` before the rows are checked.
    card.setConfig(written[0]);
    EXPECT_TRUE(card.positionRow()->isVisible());
    EXPECT_TRUE(card.circularToggle()->isVisible());
    // The position was never set, so the entry shown is the default of `RecordingConfig`, bottom
    // right.
    ASSERT_EQ(card.positionPicker()->count(), 4);
    EXPECT_EQ(card.positionPicker()->currentText(),
              QString::fromStdString(glimra::title(WebcamPiPPosition::bottomRight, VeskLanguage::tr)));
    // The plain technical labels stay as they are in Turkish.
    EXPECT_EQ(card.fpsPicker()->segment(1)->text(), QStringLiteral("60"));
    EXPECT_EQ(card.countdownPicker()->segment(0)->text(), QStringLiteral("Yok"));
    EXPECT_EQ(card.countdownPicker()->segment(2)->text(), QStringLiteral("5s"));
    EXPECT_EQ(card.cursorToggle()->text(), QStringLiteral("İmleci Göster"));
}

// The card compares each new state with the last one and asks for a new preview when a switch
// differs. Counts reach the labels without a refresh, since they don't change what is drawn over
// the video.
TEST(VideoEffectsCard, CountsInTheLabelsAndRefreshesOnlyWhenAFieldChanges) {
    int refreshes = 0;
    std::vector<bool> ripples;
    VideoEffectsCard::Actions actions;
    actions.setShowClickRipples = [&](bool on) { ripples.push_back(on); };
    actions.refreshPreview = [&] { ++refreshes; };
    VideoEffectsCard card(VeskLanguage::tr, actions);
    // The two counts come first, then the two switches. This first state has no predecessor to
    // differ from, so it triggers no refresh.
    card.setState({12, 3, true, true});
    EXPECT_EQ(card.rippleToggle()->text(), QStringLiteral("Tıklama Halkaları (12)"));
    EXPECT_EQ(card.keystrokeToggle()->text(), QStringLiteral("Kısayol Tuşu Göstergesi (3)"));
    EXPECT_EQ(refreshes, 0) << "not when first shown";
    card.setState({13, 3, true, true});
    EXPECT_EQ(refreshes, 0) << "a count is no overlay change";
    card.rippleToggle()->click();
    EXPECT_EQ(ripples, std::vector<bool>{false});
    // The click and the state that follows it make one refresh together. If the card refreshed on
    // the click as well as on the state, the count would be 2 here.
    card.setState({13, 3, false, true});
    EXPECT_EQ(refreshes, 1);
    card.setState({13, 3, false, false});
    EXPECT_EQ(refreshes, 2);

    VideoEffectsCard english(VeskLanguage::en, {});
    english.setState({0, 0, true, true});
    EXPECT_EQ(english.rippleToggle()->text(), QStringLiteral("Click Ripple Rings (0)"));
}

// An edit is reported as a function that changes a keyframe, not as a finished keyframe. The owner
// can apply it to its current copy, and fields the user didn't touch keep their values.
TEST(KeyframeEditorCard, ShowsValuesBeyondItsRangeAndReportsFieldEdits) {
    std::vector<std::function<void(ZoomKeyframe&)>> edits;
    int deletions = 0;
    KeyframeEditorCard card(VeskLanguage::en, {[&](const auto& edit) { edits.push_back(edit); }, [&] { ++deletions; }});
    ZoomKeyframe keyframe;
    // A factor beyond the slider's range still appears in the label as it is, and showing it
    // reports no edit that would pull it into the range.
    keyframe.zoomFactor = 4;
    keyframe.startTime = 1.25;
    keyframe.duration = 1.6;
    keyframe.springStiffness = 180;
    // The second argument is the video's duration. From 30 s the start slider ends at 30 - 0.2 =
    // 29.8, and the length slider stops at its cap of 12.
    card.setState(keyframe, 30);
    EXPECT_EQ(card.zoomSlider()->valueLabel()->text(), QStringLiteral("4.00×"));
    EXPECT_EQ(card.startSlider()->valueLabel()->text(), QStringLiteral("1.25s"));
    EXPECT_EQ(card.durationSlider()->valueLabel()->text(), QStringLiteral("1.60s"));
    EXPECT_EQ(card.stiffnessSlider()->valueLabel()->text(), QStringLiteral("180"));
    EXPECT_EQ(card.startSlider()->slider()->range(), (glimra::videostudio::SliderRange{0, 29.8}));
    EXPECT_EQ(card.durationSlider()->slider()->range(), (glimra::videostudio::SliderRange{0.4, 12}));
    EXPECT_TRUE(edits.empty());

    card.startSlider()->slider()->moveTo(14.9);
    ASSERT_EQ(edits.size(), 1u);
    ZoomKeyframe edited = keyframe;
    // Runs the reported function on a copy of the original, which shows the field it changes and
    // those it leaves alone.
    edits[0](edited);
    EXPECT_NEAR(edited.startTime, 14.9, 0.03);
    EXPECT_EQ(edited.zoomFactor, 4) << "one field per edit";
    card.deleteButton()->click();
    EXPECT_EQ(deletions, 1) << "no confirmation";
}

// Exports need a video and no export under way, while copying needs just the video. The progress
// block follows the running export alone.
TEST(VideoExportCard, EnablingFollowsTheVideoAndARunningExport) {
    int copies = 0, mp4s = 0;
    VideoExportCard::Actions actions;
    actions.copyVideoFile = [&] { ++copies; };
    actions.exportMP4 = [&] { ++mp4s; };
    std::vector<std::int64_t> dimensions;
    actions.setMaxDimension = [&](std::int64_t d) { dimensions.push_back(d); };
    VideoExportCard card(VeskLanguage::en, actions);
    // Needed for the `isVisible()` checks on the progress block, which are false as long as the
    // card itself is hidden.
    card.show();
    struct Case {
        bool hasVideo, isExporting, exportsEnabled, copyEnabled;
    };
    // The last case has an export running without a video: progress is visible, yet all four
    // buttons are disabled.
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true},
                          Case{true, true, false, true}, Case{false, true, false, false}}) {
        VideoExportCard::State state;
        state.hasVideo = c.hasVideo;
        state.isExporting = c.isExporting;
        // 0.424 is 42.4 percent and is shown as 42%. The value is set in every case, but the label
        // is read just for those where an export runs.
        state.progress = 0.424;
        card.setState(state);
        for (auto* button : {card.mp4Button(), card.quickGIFButton(), card.saveGIFButton()})
            EXPECT_EQ(button->isEnabled(), c.exportsEnabled) << c.hasVideo << c.isExporting;
        EXPECT_EQ(card.copyButton()->isEnabled(), c.copyEnabled) << c.hasVideo << c.isExporting;
        EXPECT_EQ(card.progressBlock()->isVisible(), c.isExporting);
        if (c.isExporting) {
            EXPECT_EQ(card.percentLabel()->text(), QStringLiteral("42%"));
        }
    }
    VideoExportCard::State running;
    running.hasVideo = true;
    running.isExporting = true;
    running.maxDimension = 2560;
    card.setState(running);
    card.copyButton()->click();
    // Qt ignores `click()` on a disabled button, so the export callback isn't reached and `mp4s`
    // stays 0.
    card.mp4Button()->click();
    EXPECT_EQ(copies, 1) << "the copy stays available during an export";
    EXPECT_EQ(mp4s, 0);
    EXPECT_EQ(card.resolutionPicker()->selectedIndex(), std::nullopt) << "2560 is no segment";
    card.resolutionPicker()->segment(2)->click();
    EXPECT_EQ(dimensions, std::vector<std::int64_t>{3840}) << "the pickers work without a video too";
    EXPECT_EQ(card.saveGIFButton()->text(), QStringLiteral("Save Animated GIF (15fps)…"));
}

TEST(VideoExportCard, TurkishKeepsTheTechnicalLabels) {
    VideoExportCard card(VeskLanguage::tr, {});
    EXPECT_EQ(card.codecPicker()->segment(1)->text(), QStringLiteral("HEVC"));
    EXPECT_EQ(card.resolutionPicker()->segment(1)->text(), QStringLiteral("1080p"));
    EXPECT_EQ(card.quickGIFButton()->text(), QStringLiteral("Hızlı GIF → Ctrl+V Kopyala"));
    EXPECT_EQ(card.saveGIFButton()->text(), QStringLiteral("Animasyonlu GIF Kaydet (15fps)…"));
}

// Gives each test a fresh card whose callbacks append to `configs` and `seeks`. Nothing feeds a
// reported configuration back, so the card goes on showing the last state that a test passed to
// `setState`.
class TimelineCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutoZoomTimelineCard::Actions actions;
        actions.setEditConfig = [this](const VideoEditConfig& c) { configs.push_back(c); };
        actions.seek = [this](double t) { seeks.push_back(t); };
        card = std::make_unique<AutoZoomTimelineCard>(VeskLanguage::en, tracker, actions);
        card->resize(700, 140);
        // Shown so that the tests can ask for the trim row's visibility, which depends on the
        // parent being visible.
        card->show();
    }

    // Declared before the card, which receives it in its constructor. Members are destroyed in
    // reverse order, so the tracker still exists while the card goes away.
    TimelineDragTracker tracker;
    std::unique_ptr<AutoZoomTimelineCard> card;
    std::vector<VideoEditConfig> configs;
    std::vector<double> seeks;
};

TEST_F(TimelineCardTest, WithoutAVideoOnlyAutoClicksCanBeUsed) {
    AutoZoomTimelineCard::State state;
    // The click times are present although no video is loaded, and they leave the auto clicks
    // button usable while play, scrub and add zoom are off.
    state.clickTimes = {1, 2};
    card->setState(state);
    EXPECT_FALSE(card->playButton()->isEnabled());
    EXPECT_FALSE(card->scrubSlider()->isEnabled());
    EXPECT_FALSE(card->addZoomButton()->isEnabled());
    EXPECT_TRUE(card->autoClicksButton()->isEnabled());
    EXPECT_FALSE(card->trimRow()->isVisible()) << "no trim row up to 0.2 s";
    EXPECT_FALSE(card->track()->geometry().playheadRect());
    EXPECT_EQ(card->timeLabel()->text(), QStringLiteral("00:00 / 00:00"));
}

TEST_F(TimelineCardTest, TrimAndSpeedWriteTheConfigurationOnly) {
    AutoZoomTimelineCard::State state;
    state.hasVideo = true;
    state.videoDuration = 10;
    state.playheadTime = 65;
    // 1.02 is no offered speed but lies within 0.05 of 1, so the button at index 1 is active and
    // the other four aren't.
    state.editConfig.playbackSpeed = 1.02;
    card->setState(state);
    EXPECT_TRUE(card->trimRow()->isVisible());
    EXPECT_EQ(card->trimEndText()->text(), QStringLiteral("10.0s")) << "trim end absent: the duration";
    EXPECT_FALSE(card->track()->geometry().endShade());
    const auto& speeds = card->speedButtons();
    ASSERT_EQ(speeds.size(), 5u);
    EXPECT_EQ(speeds[1]->text(), QStringLiteral("1×"));
    for (std::size_t i = 0; i < speeds.size(); ++i) EXPECT_EQ(speeds[i]->isActive(), i == 1) << i;

    // The button at index 3 stands for 1.5. The click reports a changed copy, while the card's own
    // state keeps 1.02.
    speeds[3]->click();
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].playbackSpeed, 1.5);
    card->trimEndSlider()->moveTo(8);
    ASSERT_EQ(configs.size(), 2u);
    ASSERT_TRUE(configs[1].trimEnd);
    EXPECT_NEAR(*configs[1].trimEnd, 8, 0.02);
    // The 1.5 from the first write was never passed back through `setState`, so the second write
    // builds on 1.02 again. An owner that drops a write therefore doesn't find it slipped into the
    // next one.
    EXPECT_EQ(configs[1].playbackSpeed, 1.02) << "each write starts from the shown configuration";
    // Neither the speed nor the trim slider moves the playhead, even though it stands at 65 in a
    // video of 10 s.
    EXPECT_TRUE(seeks.empty());
}

} // namespace
