// The video studio page playing a real clip through the application's own
// player: frames reach the stage's frame view and are painted, the playhead
// follows, and playback ends at the trim end. Real timers and pool; the test
// waits on conditions.

#include <algorithm>
#include <chrono>
#include <set>

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include "Glimra/VideoStudio/VideoFrameView.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "GlimraViewModel/Video/MediaVideoPlayer.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/QtScheduler.hpp"
#include "support/EventLoopWait.hpp"
#include "support/MediaTools.hpp"

namespace {

using namespace std::chrono_literals;
using glimra::videostudio::StageContent;
using testsupport::processEventsUntil;

constexpr double kClipSeconds = 3;

// The distinct frames a frame view held when it painted.
class PaintedFrames final : public QObject {
public:
    explicit PaintedFrames(VideoFrameView& view) : view_(view) { view.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_ && event->type() == QEvent::Paint && !view_.frame().isNull())
            frames.insert(view_.frame().cacheKey());
        return false;
    }
    std::set<qint64> frames;

private:
    VideoFrameView& view_;
};

class VideoStudioPlaybackTest : public testsupport::StudioFixture {
protected:
    static void SetUpTestSuite() {
        clips_ = new testsupport::TempDir();
        testsupport::makeClip(clip(), {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "3", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", "-c:a", "aac", "-shortest"});
    }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static std::filesystem::path clip() { return *clips_ / "clip.mp4"; }

    // The application's player, real timers, the page on top; the clip loaded.
    void SetUp() override {
        const GlimraUIPorts ports = ui.ports(platform::Clock::system(), scheduler, MediaVideoPlayer::factory());
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ports);
        viewModel->setLanguage(VeskLanguage::en);
        page = std::make_unique<VideoZoomStudioView>(*viewModel);
        page->resize(1280, 800);
        page->show();
        platform::startDetached(viewModel->loadVideoIntoStudio(clip(), {}, {}), "test load");
        ASSERT_TRUE(processEventsUntil(
            [&] { return !viewModel->videoPreviewImage().isNull() && viewModel->videoEditConfig().trimEnd; }, 30s));
        ASSERT_NEAR(viewModel->videoDuration(), kClipSeconds, 0.1);
        ASSERT_TRUE(viewModel->videoPlayer()) << "the factory made the real player";
        EXPECT_EQ(page->stage()->content(), StageContent::stillFrame);
    }
    void TearDown() override {
        page.reset();
        viewModel.reset();
    }

    platform::QtScheduler scheduler;
    std::unique_ptr<VideoZoomStudioView> page;
    QObject context_;

private:
    static inline testsupport::TempDir* clips_ = nullptr;
};

TEST_F(VideoStudioPlaybackTest, PlaysInTheStageAndThePlayheadFollows) {
    PaintedFrames painted(*page->stage()->frameView());
    std::vector<double> playheads;
    QObject::connect(viewModel.get(), &GlimraStudioViewModel::playheadTimeChanged, &context_, [&] {
        if (viewModel->isPlayingVideo()) playheads.push_back(viewModel->playheadTime());
    });

    viewModel->toggleVideoPlayback();
    ASSERT_TRUE(processEventsUntil([&] { return viewModel->isPlayingVideo(); }, 20s));
    EXPECT_EQ(page->stage()->content(), StageContent::player);
    ASSERT_TRUE(
        processEventsUntil([&] { return viewModel->playheadTime() >= 1.0 && painted.frames.size() >= 10; }, 20s))
        << "painted " << painted.frames.size() << " frames, playhead " << viewModel->playheadTime();
    EXPECT_TRUE(viewModel->isPlayingVideo());
    ASSERT_GE(playheads.size(), 5u);
    EXPECT_GE(playheads.back() - playheads.front(), 0.8);
    // Forward, but for the clock taking up the sound's own position once it
    // is heard: that step may go back by less than 0.15 s.
    for (std::size_t i = 1; i < playheads.size(); ++i) EXPECT_GT(playheads[i], playheads[i - 1] - 0.15) << i;

    // The stage's frames are composed to fit the stage.
    const QImage shown = page->stage()->frameView()->frame();
    const QSize stagePixels = page->stage()->frameView()->size() * page->stage()->frameView()->devicePixelRatioF();
    EXPECT_LE(shown.width(), std::max(stagePixels.width(), stagePixels.height()));

    // Paused where it stood, within the step the sound's clock may take back.
    const double playingAt = viewModel->playheadTime();
    viewModel->toggleVideoPlayback();
    EXPECT_FALSE(viewModel->isPlayingVideo());
    const double pausedAt = viewModel->playheadTime();
    EXPECT_GT(pausedAt, playingAt - 0.15);
    EXPECT_LT(pausedAt, kClipSeconds);
    EXPECT_EQ(page->stage()->content(), StageContent::stillFrame);
}

TEST_F(VideoStudioPlaybackTest, StopsAtTheTrimEndAndReturnsToTheTrimStart) {
    constexpr double kTrimStart = 0.5, kTrimEnd = 1.5;
    VideoEditConfig config = viewModel->videoEditConfig();
    config.trimStart = kTrimStart;
    config.trimEnd = kTrimEnd;
    viewModel->setVideoEditConfig(config);
    PaintedFrames painted(*page->stage()->frameView());
    std::vector<double> playheads;
    QObject::connect(viewModel.get(), &GlimraStudioViewModel::playheadTimeChanged, &context_, [&] {
        if (viewModel->isPlayingVideo()) playheads.push_back(viewModel->playheadTime());
    });
    int stills = 0;
    QObject::connect(viewModel.get(), &GlimraStudioViewModel::videoPreviewImageChanged, &context_, [&] { ++stills; });

    viewModel->toggleVideoPlayback();
    ASSERT_TRUE(processEventsUntil([&] { return viewModel->isPlayingVideo(); }, 20s));
    ASSERT_TRUE(processEventsUntil([&] { return !viewModel->isPlayingVideo(); }, 20s)) << "never stopped";

    ASSERT_FALSE(playheads.empty());
    EXPECT_GE(playheads.front(), kTrimStart - 0.01) << "plays from the trim start";
    // Ticks come every 50 ms; the one at or past end - 0.04 s stops it, or
    // the player stops by itself at the end before that tick comes, so the
    // last tick seen may lie one tick further back.
    EXPECT_GE(playheads.back(), kTrimEnd - 0.04 - 0.05);
    EXPECT_LE(playheads.back(), kTrimEnd);
    const double stoppedAt = viewModel->videoPlayer()->currentTime();
    EXPECT_NEAR(stoppedAt, playheads.back(), 0.1) << "the player is paused where it stopped";
    EXPECT_GE(stoppedAt, kTrimEnd - 0.04) << "the player stopped before the trim end";
    EXPECT_LE(stoppedAt, kTrimEnd) << "the player ran past the trim end";
    // Which side fell behind: the player's frames or the stage's painting.
    auto* media = dynamic_cast<MediaVideoPlayer*>(viewModel->videoPlayer().get());
    ASSERT_NE(media, nullptr);
    const auto statistics = media->player().statistics();
    EXPECT_GE(painted.frames.size(), 5u) << "the player presented " << statistics.presented << " frames, dropped "
                                         << statistics.dropped << "; " << playheads.size() << " ticks came";

    EXPECT_DOUBLE_EQ(viewModel->playheadTime(), kTrimStart);
    EXPECT_EQ(page->stage()->content(), StageContent::stillFrame);
    ASSERT_TRUE(processEventsUntil([&] { return stills > 0; }, 20s)) << "the still is refreshed for the trim start";
    EXPECT_DOUBLE_EQ(viewModel->videoPlayer()->currentTime(), stoppedAt) << "nothing plays on";
    EXPECT_FALSE(viewModel->isPlayingVideo());
}

} // namespace
