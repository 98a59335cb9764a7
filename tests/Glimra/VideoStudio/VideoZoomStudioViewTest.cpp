// The video studio page over a real view model on fake ports: which stage it
// shows, the record buttons, the keyframe card and its writes, which controls
// ask for a still refresh, and the page inside the studio window.

#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QUrl>

#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/VideoStudio/AutoZoomTimelineCard.hpp"
#include "Glimra/VideoStudio/FocusPreview.hpp"
#include "Glimra/VideoStudio/KeyframeEditorCard.hpp"
#include "Glimra/VideoStudio/RecordingSettingsCard.hpp"
#include "Glimra/VideoStudio/TimelineTrack.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Glimra/VideoStudio/VideoEffectsCard.hpp"
#include "Glimra/VideoStudio/VideoExportCard.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "Platform/Clipboard/ClipboardFormats.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"

namespace {

using glimra::videostudio::StageContent;

// Drives the video studio page in both directions: tests set view model properties and read the
// widgets back, or operate widgets and read the view model back. The page holds on to the view
// model it is given, so the view model is built first and has to outlive it. The first fixture
// takes its view model from makeViewModel(). The second builds its own, so that a counting
// scheduler sits between the view model and the fake one and requests for a still can be told from
// stills that have run. Mouse input goes straight to a widget as synthetic events.
class VideoZoomStudioViewTest : public testsupport::StudioFixture {
protected:
    // English is set before the page exists because the tests compare literal label texts. The
    // page is shown because isVisible() on a child stays false while its window is hidden.
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        page = std::make_unique<VideoZoomStudioView>(*viewModel);
        page->resize(1280, 800);
        page->show();
    }

    // The caller passes the id, so a test can build two keyframes that share one. The duration is
    // fixed at 2 s and the focus point keeps its default.
    static ZoomKeyframe keyframe(QUuid id, double start, double zoom) {
        ZoomKeyframe k;
        k.id = id;
        k.startTime = start;
        k.duration = 2;
        k.zoomFactor = zoom;
        return k;
    }

    // A member of the derived fixture is destroyed before those of the base, so the page goes
    // before the inherited view model.
    std::unique_ptr<VideoZoomStudioView> page;
};

TEST_F(VideoZoomStudioViewTest, TheStageFollowsTheRecordingAndTheVideo) {
    EXPECT_EQ(page->stage()->content(), StageContent::placeholder);
    viewModel->setIsRecording(true);
    EXPECT_EQ(page->stage()->content(), StageContent::placeholder) << "before the first live frame";
    // The recording flag is still set here. With no live frame yet, the loaded video decides what
    // the stage shows, hence the spinner and not the placeholder.
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    EXPECT_EQ(page->stage()->content(), StageContent::spinner) << "the loaded video's area, its still not rendered";
    // The live frame now outranks the loaded video, which is still set.
    viewModel->setLiveRecordingPreview(picture());
    EXPECT_EQ(page->stage()->content(), StageContent::liveFrame);
    // The live picture is not cleared by the test, so the still has to win because the recording
    // ended.
    viewModel->setIsRecording(false);
    viewModel->setVideoPreviewImage(picture());
    EXPECT_EQ(page->stage()->content(), StageContent::stillFrame);
}

TEST_F(VideoZoomStudioViewTest, TheFocusMarkerShowsTheSelectedKeyframe) {
    viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
    viewModel->setVideoPreviewImage(picture());
    ZoomKeyframe k = keyframe(QUuid::createUuid(), 1, 2);
    // Two different, off-centre coordinates, so swapped axes or a default centre would show up.
    k.focusPoint = {0.25, 0.75};
    viewModel->setZoomKeyframes({k});
    // A keyframe in the list is not enough: without a selection there is no marker.
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), std::nullopt);
    viewModel->setSelectedKeyframeID(k.id);
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), (GlimraPoint{0.25, 0.75}));
    // The selected id is not reset here. The marker goes because that id no longer matches an
    // entry.
    viewModel->setZoomKeyframes({});
    EXPECT_EQ(page->stage()->focusPreview()->focusMarker(), std::nullopt) << "the selection left the list";
}

TEST_F(VideoZoomStudioViewTest, APausedRecordingShowsItsElapsedTime) {
    viewModel->setIsRecording(true);
    viewModel->setIsRecordingPaused(true);
    // 65 s is one minute and five seconds, shown as 01:05 with both parts padded to two digits.
    viewModel->setRecordingElapsed(65);
    viewModel->setLiveRecordingPreview(picture());
    EXPECT_EQ(page->stage()->statusLabel()->text(), QStringLiteral("Recording Paused — 01:05"));
    // The language changes under a page already on screen, so the label has to be rewritten in
    // place with the elapsed time kept.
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
    // Two keyframes get the shared id, to pin down which one the card picks when ids repeat.
    const QUuid shared = QUuid::createUuid(), other = QUuid::createUuid();
    viewModel->setVideoDuration(30);
    viewModel->setZoomKeyframes({keyframe(other, 0, 1.5), keyframe(shared, 4, 2), keyframe(shared, 9, 3)});
    viewModel->setSelectedKeyframeID(QUuid::createUuid());
    EXPECT_FALSE(page->keyframeCard()->isVisible()) << "the selection is not in the list";
    // The first match is the entry at index 1 with zoom 2, so the label reads 2.00×; the later
    // duplicate would give 3.00×.
    viewModel->setSelectedKeyframeID(shared);
    ASSERT_TRUE(page->keyframeCard()->isVisible());
    EXPECT_EQ(page->keyframeCard()->zoomSlider()->valueLabel()->text(), QStringLiteral("2.00×"));

    page->keyframeCard()->zoomSlider()->slider()->moveTo(3.5);
    const auto& list = viewModel->zoomKeyframes();
    ASSERT_EQ(list.size(), 3u);
    // The tolerance lets the slider land a little beside the requested value. The untouched
    // neighbours below are compared exactly.
    EXPECT_NEAR(list[1].zoomFactor, 3.5, 0.01);
    EXPECT_EQ(list[2].zoomFactor, 3) << "the duplicate is left alone";
    EXPECT_EQ(list[0].zoomFactor, 1.5);

    // The selected keyframe leaves the list under the card: a write changes nothing.
    const std::vector<ZoomKeyframe> without{keyframe(other, 0, 1.5)};
    // With its signals blocked, the view model cannot tell the card that the keyframe is gone.
    // Otherwise the card would hide, as it does for an unknown selection, and the write from a
    // stale card would go untested.
    QSignalBlocker quiet(viewModel.get());
    viewModel->setZoomKeyframes(without);
    page->keyframeCard()->zoomSlider()->slider()->moveTo(1.2);
    EXPECT_EQ(viewModel->zoomKeyframes(), without);
}

// The column's beautify card edits the view model's style and follows it.
TEST_F(VideoZoomStudioViewTest, TheBeautifyCardEditsAndFollowsTheStyle) {
    auto* card = page->findChild<BeautifyStyleCard*>();
    ASSERT_NE(card, nullptr);
    // Read first and compared as a flip, so the test does not depend on the default style.
    const bool before = viewModel->beautifyStyle().enabled;
    card->enabledSwitch()->click();
    EXPECT_EQ(viewModel->beautifyStyle().enabled, !before);

    // Starts from the current style so that padding is the one value that changes.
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
    // 0.999 must read 99%: the percentage is cut, not rounded, so 100% does not appear before the
    // export is complete.
    viewModel->setExportProgress(0.999);
    EXPECT_FALSE(card->mp4Button()->isEnabled());
    EXPECT_TRUE(card->copyButton()->isEnabled());
    EXPECT_EQ(card->percentLabel()->text(), QStringLiteral("99%"));
    // The first segment stands for a longest side of 1280, and it can still be chosen during an
    // export.
    card->resolutionPicker()->segment(0)->click();
    EXPECT_EQ(viewModel->videoEditConfig().maxDimension, 1280);
}

TEST_F(VideoZoomStudioViewTest, TheStudioWindowShowsItInTheVideoMode) {
    // The window is built before the mode changes, so the test covers a live switch of pages.
    // qobject_cast gives null if the window shows another type of page.
    MainStudioView window(*viewModel);
    viewModel->setMode(StudioMode::videoStudio);
    EXPECT_NE(qobject_cast<VideoZoomStudioView*>(window.page()), nullptr);
}

// Counts the delayed calls the view model asks for (on this page: still
// refreshes) and leaves running them to the fake scheduler.
class CountingScheduler final : public platform::Scheduler {
public:
    // Keeps a reference and owns nothing: the inner scheduler must outlive this one.
    explicit CountingScheduler(platform::Scheduler& inner) : inner_(inner) {}
    // Counts requests, not runs. A call that is later cancelled or replaced still counts, which
    // pendingCount() on the inner scheduler cannot show.
    platform::TimerHandle after(Duration delay, QObject* context, std::function<void()> fn) override {
        ++scheduled;
        return inner_.after(delay, context, std::move(fn));
    }
    // Repeating timers pass through uncounted, so they cannot blur the number of still refreshes.
    platform::TimerHandle every(Duration interval, QObject* context, std::function<void()> fn) override {
        return inner_.every(interval, context, std::move(fn));
    }
    int scheduled = 0;

private:
    platform::Scheduler& inner_;
};

// Fixture for counting still refreshes: a 30 s video with its still already set, so positions on
// the page convert to seconds by simple shares of 30.
class VideoPageRefreshTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        // The ports name the counting scheduler in place of the fake one, which is why
        // makeViewModel() is not used here. The clock still comes from the fake scheduler.
        const GlimraUIPorts ports = ui.ports(ui.scheduler.clock(), counting, {});
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ports);
        viewModel->setLanguage(VeskLanguage::en);
        viewModel->setVideoURL(std::filesystem::path("/tmp/clip.mp4"));
        viewModel->setVideoDuration(30);
        viewModel->setVideoPreviewImage(picture());
        page = std::make_unique<VideoZoomStudioView>(*viewModel);
        page->resize(1280, 800);
        page->show();
        // Loading the video and building the page may ask for stills themselves; the tests count
        // from zero after that.
        counting.scheduled = 0;
    }
    // The view model belongs to the base fixture and would by default outlive the derived members,
    // the counting scheduler among them. Both are therefore released by hand, the page first
    // because it refers to the view model.
    void TearDown() override {
        page.reset();
        viewModel.reset(); // before the scheduler it holds
    }

    void send(QWidget& widget, QEvent::Type type, QPointF at) {
        const bool move = type == QEvent::MouseMove;
        // Follows Qt's convention: a move has no causing button but reports the left one as held,
        // while a release names the left button and reports none held.
        QMouseEvent event(type, at, widget.mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }

    CountingScheduler counting{ui.scheduler};
    std::unique_ptr<VideoZoomStudioView> page;
};

TEST_F(VideoPageRefreshTest, ShowCursorRefreshesNothingAndTheOverlayTogglesOnceEach) {
    const bool cursor = viewModel->recordingConfig().showsCursor;
    page->recordingCard()->cursorToggle()->click();
    EXPECT_EQ(viewModel->recordingConfig().showsCursor, !cursor);
    EXPECT_EQ(counting.scheduled, 0) << "the cursor is a recording setting, not part of the still";
    // Also shows that the setup left nothing waiting in the fake scheduler.
    EXPECT_EQ(ui.scheduler.pendingCount(), 0u);

    const bool ripples = viewModel->videoEditConfig().showClickRipples;
    page->effectsCard()->rippleToggle()->click();
    EXPECT_EQ(viewModel->videoEditConfig().showClickRipples, !ripples);
    EXPECT_EQ(counting.scheduled, 1);
    EXPECT_EQ(ui.scheduler.pendingCount(), 1u);

    const bool keystrokes = viewModel->videoEditConfig().showKeystrokeHUD;
    page->effectsCard()->keystrokeToggle()->click();
    EXPECT_EQ(viewModel->videoEditConfig().showKeystrokeHUD, !keystrokes);
    // The first refresh has not run yet, as the fake clock was not advanced, but the second toggle
    // still makes its own request.
    EXPECT_EQ(counting.scheduled, 2);
}

// With the keyframe card showing, every step of a pill drag republishes the
// list; only the drag's end asks for a still.
TEST_F(VideoPageRefreshTest, APillDragOnThePageMovesTheKeyframeAndRefreshesOnce) {
    ZoomKeyframe k;
    k.id = QUuid::createUuid();
    k.startTime = 10;
    k.duration = 2;
    viewModel->setZoomKeyframes({k});
    viewModel->setSelectedKeyframeID(k.id);
    ASSERT_TRUE(page->keyframeCard()->isVisible());
    // Setting the list and the selection may have asked for a still, so the count restarts just
    // before the drag.
    counting.scheduled = 0;

    TimelineTrack& track = *page->timeline()->track();
    ASSERT_GT(track.width(), 100);
    // Taken before the drag, because the pill's place changes as the keyframe moves.
    const QRectF pill = track.geometry().pillRect(0);
    const QPointF from = pill.center();
    // The 30 s video spans the whole track. At a width of 600, for example, a point is 0.05 s, so
    // the 60 point drag moves the start from 10 s to 13 s.
    const double secondsPerPoint = 30.0 / track.width();
    send(track, QEvent::MouseButtonPress, from);
    // Six moves, each measured from the press position. The tight tolerance below means the steps
    // must not add up twice or drift.
    for (int dx = 10; dx <= 60; dx += 10) send(track, QEvent::MouseMove, from + QPointF(dx, 0));
    EXPECT_EQ(counting.scheduled, 0) << "no still while the pill moves";
    ASSERT_EQ(viewModel->zoomKeyframes().size(), 1u);
    EXPECT_NEAR(viewModel->zoomKeyframes()[0].startTime, 10 + 60 * secondsPerPoint, 1e-6);
    send(track, QEvent::MouseButtonRelease, from + QPointF(60, 0));
    EXPECT_EQ(counting.scheduled, 1);
    // The release must also clear the drag's remembered start, or later edits could be taken for
    // part of a drag.
    EXPECT_FALSE(page->dragTracker().origin(k.id));

    // A slider edit in the card is no drag: it refreshes at once.
    page->keyframeCard()->zoomSlider()->slider()->moveTo(3);
    EXPECT_EQ(counting.scheduled, 2);
}

// A click on the seek bar puts the playhead under the pointer, as the track
// below it does, so a zoom added next starts there; a drag from a click
// scrubs on with the pointer.
TEST_F(VideoPageRefreshTest, AClickOnTheSeekBarSeeksThereAndADragScrubs) {
    auto* bar = page->timeline()->scrubSlider()->findChild<QSlider*>();
    ASSERT_TRUE(bar);
    const double w = bar->width();
    // Above 200 points a pixel is worth less than 0.15 s of the 30 s video, which fits the 0.2 s
    // tolerance used at the middle.
    ASSERT_GT(w, 200);
    const double y = bar->height() / 2.0;
    // The knob travels half its width short of each end: within a pixel in
    // the middle, within a few tenths of a second of the pointer's share
    // elsewhere (a page step would have moved it 3 s).
    constexpr double kNearSeconds = 0.6;

    send(*bar, QEvent::MouseButtonPress, {w / 2, y});
    send(*bar, QEvent::MouseButtonRelease, {w / 2, y});
    EXPECT_NEAR(viewModel->playheadTime(), 15, 0.2);
    send(*bar, QEvent::MouseButtonPress, {w * 0.75, y});
    send(*bar, QEvent::MouseButtonRelease, {w * 0.75, y});
    EXPECT_NEAR(viewModel->playheadTime(), 22.5, kNearSeconds);
    page->timeline()->addZoomButton()->click();
    ASSERT_EQ(viewModel->zoomKeyframes().size(), 1u);
    // Compared exactly: the new zoom starts at the playhead itself, wherever the click put it.
    EXPECT_EQ(viewModel->zoomKeyframes()[0].startTime, viewModel->playheadTime());

    // No release yet: the press alone has to seek.
    send(*bar, QEvent::MouseButtonPress, {w * 0.25, y});
    EXPECT_NEAR(viewModel->playheadTime(), 7.5, kNearSeconds);
    send(*bar, QEvent::MouseMove, {w / 2, y});
    EXPECT_NEAR(viewModel->playheadTime(), 15, 0.2);
    // Goes back to the left, so scrubbing is checked in both directions: 0.4 of 30 s is 12 s.
    send(*bar, QEvent::MouseMove, {w * 0.4, y});
    EXPECT_NEAR(viewModel->playheadTime(), 12, kNearSeconds);
    send(*bar, QEvent::MouseButtonRelease, {w * 0.4, y});
    EXPECT_NEAR(viewModel->playheadTime(), 12, kNearSeconds) << "the release leaves the playhead where the drag ended";
}

// Copy Video File takes the loaded video, never the page's last image export.
TEST_F(VideoPageRefreshTest, CopyVideoFileCopiesTheVideoAfterAnImageExport) {
    testsupport::TempDir files;
    const auto video = files / "talk.mp4";
    const auto image = files / "shot.png";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // copy.
    std::ofstream(video, std::ios::binary) << "video";
    std::ofstream(image, std::ios::binary) << "png";
    viewModel->setVideoURL(video);
    // The image is exported after the video is loaded, so a copy that took the latest file would
    // pick it.
    viewModel->setLastExportedURL(image);
    viewModel->setMode(StudioMode::videoStudio);
    page->exportCard()->copyButton()->click();
    const auto list = engines.clipboard.read(platform::clipboardformats::kURIList);
    ASSERT_TRUE(list);
    // Takes the first entry, trims the line ending, and turns the URL back into a local path for
    // the comparison.
    EXPECT_EQ(QUrl(QString::fromUtf8(list->split('\n').front().trimmed())).toLocalFile().toStdString(), video.string());
}

} // namespace
