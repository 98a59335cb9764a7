// The preview stage's parts: the still frame's focus clicks, the player's
// frames on the stage, and the status of a running recording.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "Glimra/VideoStudio/FocusPreview.hpp"
#include "Glimra/VideoStudio/VideoFrameView.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace {

// Sends a left press and then a release straight to the widget. `sendEvent` returns after the
// handlers have run, so a test can check the result on its next line. `at` is in the widget's own
// coordinates.
void click(QWidget& widget, QPointF at) {
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event: the left button is held during the
        // press, and none is left at the release.
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

// A player whose commands do nothing. What the tests use is the `onFrame` hook it inherits: a view
// installs it, and the test calls it to deliver a frame or checks whether it is set.
class FakePlayer final : public VideoPlayerPort {
public:
    void setComposition(std::shared_ptr<const RealtimePlaybackComposition>) override {}
    void play(double) override {}
    void pause() override {}
    void seek(double, bool) override {}
    double currentTime() const override { return 0; }
    void setEndTime(std::optional<double>) override {}
};

TEST(FocusPreview, ClicksSetTheNearestPointOfTheFrame) {
    FocusPreview preview;
    preview.resize(400, 400);
    std::vector<GlimraPoint> focus;
    preview.onFocusPoint = [&](GlimraPoint p) { focus.push_back(p); };
    click(preview, {200, 200});
    EXPECT_TRUE(focus.empty()) << "no frame yet: clicks do nothing";

    QImage frame(1600, 900, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    // The scale is 400 / 1600 = 0.25, so the frame is 400 × 225 and the remaining 175 points split
    // into two bands of 87.5.
    preview.setFrame(frame); // lies at y 87.5 … 312.5
    click(preview, {400, 312.5});
    // x gives 100 / 400 = 0.25. y = 20 lies above the frame's top at 87.5 and is clamped to 0
    // rather than ignored.
    click(preview, {100, 20});
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0], (GlimraPoint{1, 1})) << "the right and bottom edges";
    EXPECT_EQ(focus[1], (GlimraPoint{0.25, 0})) << "a click in the band above takes the top edge";
}

TEST(VideoFrameView, PaintsThePlayersFramesWhileItHasThePlayer) {
    auto player = std::make_shared<FakePlayer>();
    {
        // The view lives in an inner block while the player outlives it, so the last check sees
        // what the view's destructor did to the hook.
        VideoFrameView view;
        std::vector<QSize> frameSizes;
        view.onPixelSize = [&](QSize size) { frameSizes.push_back(size); };
        view.resize(640, 360);
        view.setPlayer(player);
        ASSERT_TRUE(player->onFrame);
        ASSERT_FALSE(frameSizes.empty());
        EXPECT_EQ(frameSizes.back(), QSize(640, 360) * view.devicePixelRatioF());

        QImage red(320, 180, QImage::Format_RGB32);
        red.fill(Qt::red);
        player->onFrame(red);
        QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::black);
        // Without the window background flag, the black fill shows wherever the view paints
        // nothing. Red at the centre therefore comes from the delivered frame.
        view.render(&shown, {}, {}, QWidget::DrawChildren);
        EXPECT_EQ(shown.pixelColor(320, 180), QColor(Qt::red));

        view.setPlayer(nullptr);
        EXPECT_FALSE(player->onFrame) << "lets go of the player";
        // Takes the player again, so that the hook is set when the view is destroyed.
        view.setPlayer(player);
    }
    EXPECT_FALSE(player->onFrame) << "nothing calls into a view that is gone";
}

TEST(VideoFrameView, AViewGoingAwayLeavesTheHookOfTheViewThatTookThePlayer) {
    auto player = std::make_shared<FakePlayer>();
    VideoFrameView newer;
    newer.resize(640, 360);
    {
        VideoFrameView older;
        older.setPlayer(player);
        // Both views now hold the same player, and the hook belongs to `newer`. When `older` is
        // destroyed it must clear the hook only if it is still its own, or the visible view would
        // stop getting frames.
        newer.setPlayer(player);
    }
    ASSERT_TRUE(player->onFrame) << "the rebuilt page's view keeps the player's frames";
    QImage red(320, 180, QImage::Format_RGB32);
    red.fill(Qt::red);
    player->onFrame(red);
    EXPECT_EQ(newer.frame().pixelColor(0, 0), QColor(Qt::red));
}

TEST(VideoPreviewStage, PlaysThroughThePlayerAndPausesOnTheStill) {
    VideoPreviewStage stage(VeskLanguage::en, {});
    auto player = std::make_shared<FakePlayer>();
    VideoPreviewStage::State state;
    state.hasVideo = true;
    state.isPlaying = true;
    state.player = player;
    // The still is there from the start, so the first check also shows that a playing player goes
    // before a still.
    state.stillFrame = QImage(16, 9, QImage::Format_RGB32);
    stage.setState(state);
    EXPECT_EQ(stage.content(), glimra::videostudio::StageContent::player);
    EXPECT_TRUE(player->onFrame);
    state.isPlaying = false;
    state.focusMarker = GlimraPoint{0.2, 0.7};
    stage.setState(state);
    EXPECT_EQ(stage.content(), glimra::videostudio::StageContent::stillFrame);
    // `state.player` is still set here; leaving the player content is what releases the hook.
    EXPECT_FALSE(player->onFrame);
    EXPECT_EQ(stage.focusPreview()->focusMarker(), (GlimraPoint{0.2, 0.7}));
}

TEST(VideoPreviewStage, TheStatusDotWarnsWhilePaused) {
    VideoPreviewStage stage(VeskLanguage::en, {});
    VideoPreviewStage::State state;
    state.isRecording = true;
    state.liveFrame = QImage(16, 9, QImage::Format_RGB32);
    stage.setState(state);
    EXPECT_EQ(stage.statusDotColour(), VeskGlassTokens::danger());
    // `isRecording` stays true: pausing is a second flag on top of it, not a state that replaces
    // it.
    state.isRecordingPaused = true;
    stage.setState(state);
    EXPECT_EQ(stage.statusDotColour(), VeskGlassTokens::warning());
}

} // namespace
