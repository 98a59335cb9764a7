// The video studio page over a real view model on fake ports: which stage it
// shows, the record buttons, the keyframe card and its writes, and the page
// inside the studio window.

#include <QApplication>
#include <QLabel>

#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/VideoStudio/FocusPreview.hpp"
#include "Glimra/VideoStudio/KeyframeEditorCard.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Glimra/VideoStudio/VideoExportCard.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"

namespace {

using glimra::videostudio::StageContent;

class VideoZoomStudioViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        page = std::make_unique<VideoZoomStudioView>(*viewModel);
        page->resize(1280, 800);
        page->show();
    }

    static ZoomKeyframe keyframe(QUuid id, double start, double zoom) {
        ZoomKeyframe k;
        k.id = id;
        k.startTime = start;
        k.duration = 2;
        k.zoomFactor = zoom;
        return k;
    }

    std::unique_ptr<VideoZoomStudioView> page;
};

TEST_F(VideoZoomStudioViewTest, TheStageFollowsTheRecordingAndTheVideo) {
    EXPECT_EQ(page->stage()->content(), StageContent::placeholder);
    viewModel->setIsRecording(true);
    EXPECT_EQ(page->stage()->content(), StageContent::placeholder) << "before the first live frame";
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    EXPECT_EQ(page->stage()->content(), StageContent::spinner) << "the loaded video's area, its still not rendered";
    viewModel->setLiveRecordingPreview(picture());
    EXPECT_EQ(page->stage()->content(), StageContent::liveFrame);
    viewModel->setIsRecording(false);
    viewModel->setVideoPreviewImage(picture());
    EXPECT_EQ(page->stage()->content(), StageContent::stillFrame);
}

TEST_F(VideoZoomStudioViewTest, TheFocusMarkerShowsTheSelectedKeyframe) {
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    viewModel->setVideoPreviewImage(picture());
    ZoomKeyframe k = keyframe(QUuid::createUuid(), 1, 2);
    k.focusPoint = {0.25, 0.75};
    viewModel->setZoomKeyframes({k});
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), std::nullopt);
    viewModel->setSelectedKeyframeID(k.id);
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), (GlimraPoint{0.25, 0.75}));
    viewModel->setZoomKeyframes({});
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), std::nullopt) << "the selection left the list";
}

TEST_F(VideoZoomStudioViewTest, APausedRecordingShowsItsElapsedTime) {
    viewModel->setIsRecording(true);
    viewModel->setIsRecordingPaused(true);
    viewModel->setRecordingElapsed(65);
    viewModel->setLiveRecordingPreview(picture());
    EXPECT_EQ(page->stage()->statusLabel()->text(), QStringLiteral("Recording Paused — 01:05"));
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(page->stage()->statusLabel()->text(), QStringLiteral("Kayıt Duraklatıldı — 01:05"));
    viewModel->setIsRecordingPaused(false);
    EXPECT_EQ(page->stage()->statusLabel()->text(), QStringLiteral("Canlı Kayıt — 01:05"));
}

TEST_F(VideoZoomStudioViewTest, RecordButtonsRefuseASecondStart) {
    auto* full = page->stage()->recordFullScreenButton();
    auto* area = page->stage()->recordAreaButton();
    EXPECT_TRUE(full->isEnabled());
    EXPECT_TRUE(area->isEnabled());
    EXPECT_EQ(full->text(), QStringLiteral("Record Full Screen (Ctrl+Alt+4)"));
    viewModel->setIsRecording(true);
    EXPECT_FALSE(full->isEnabled());
    EXPECT_TRUE(area->isEnabled()) << "it stops the running recording";
}

TEST_F(VideoZoomStudioViewTest, TheKeyframeCardEditsTheFirstSelectedAndNothingOnceItIsGone) {
    EXPECT_FALSE(page->keyframeCard()->isVisible()) << "no keyframe selected";
    const QUuid shared = QUuid::createUuid(), other = QUuid::createUuid();
    viewModel->setVideoDuration(30);
    viewModel->setZoomKeyframes({keyframe(other, 0, 1.5), keyframe(shared, 4, 2), keyframe(shared, 9, 3)});
    viewModel->setSelectedKeyframeID(QUuid::createUuid());
    EXPECT_FALSE(page->keyframeCard()->isVisible()) << "the selection is not in the list";
    viewModel->setSelectedKeyframeID(shared);
    ASSERT_TRUE(page->keyframeCard()->isVisible());
    EXPECT_EQ(page->keyframeCard()->zoomSlider()->valueLabel()->text(), QStringLiteral("2.00×"));

    page->keyframeCard()->zoomSlider()->slider()->moveTo(3.5);
    const auto& list = viewModel->zoomKeyframes();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NEAR(list[1].zoomFactor, 3.5, 0.01);
    EXPECT_EQ(list[2].zoomFactor, 3) << "the duplicate is left alone";
    EXPECT_EQ(list[0].zoomFactor, 1.5);

    // The selected keyframe leaves the list under the card: a write changes nothing.
    const std::vector<ZoomKeyframe> without{keyframe(other, 0, 1.5)};
    QSignalBlocker quiet(viewModel.get());
    viewModel->setZoomKeyframes(without);
    page->keyframeCard()->zoomSlider()->slider()->moveTo(1.2);
    EXPECT_EQ(viewModel->zoomKeyframes(), without);
}

// The column's beautify card edits the view model's style and follows it.
TEST_F(VideoZoomStudioViewTest, TheBeautifyCardEditsAndFollowsTheStyle) {
    auto* card = page->findChild<BeautifyStyleCard*>();
    ASSERT_NE(card, nullptr);
    const bool before = viewModel->beautifyStyle().enabled;
    card->enabledSwitch()->click();
    EXPECT_EQ(viewModel->beautifyStyle().enabled, !before);

    BeautifyStyle style = viewModel->beautifyStyle();
    style.padding = 12;
    viewModel->setBeautifyStyle(style);
    EXPECT_EQ(card->style().padding, 12);
}

TEST_F(VideoZoomStudioViewTest, ExportCardFollowsTheViewModel) {
    auto* card = page->exportCard();
    EXPECT_FALSE(card->mp4Button()->isEnabled());
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    EXPECT_TRUE(card->mp4Button()->isEnabled());
    viewModel->setIsExportingVideo(true);
    viewModel->setExportProgress(0.999);
    EXPECT_FALSE(card->mp4Button()->isEnabled());
    EXPECT_TRUE(card->copyButton()->isEnabled());
    EXPECT_EQ(card->percentLabel()->text(), QStringLiteral("99%"));
    card->resolutionPicker()->segment(0)->click();
    EXPECT_EQ(viewModel->videoEditConfig().maxDimension, 1280);
}

TEST_F(VideoZoomStudioViewTest, TheStudioWindowShowsItInTheVideoMode) {
    MainStudioView window(*viewModel);
    viewModel->setMode(StudioMode::videoStudio);
    EXPECT_NE(qobject_cast<VideoZoomStudioView*>(window.page()), nullptr);
}

} // namespace
