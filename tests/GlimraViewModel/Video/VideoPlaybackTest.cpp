// Loading a video into the studio, the still preview and playback on a fake
// player: where playback starts, where it stops, what a seek or a second load
// does to work still under way; and, on the real player, what a load and a
// pause leave behind.

#include <QElapsedTimer>
#include <QThread>

#include "GlimraViewModel/Video/MediaVideoPlayer.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "VideoFixture.hpp"

using testsupport::SignalCounter;
using testsupport::VideoFixture;

namespace {

using namespace std::chrono_literals;

class VideoPlaybackTest : public VideoFixture {
protected:
    // Waits in real time, for work on a real player's own threads.
    static bool waitUntil(const std::function<bool()>& done, int limitMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the time limit, so one that already holds succeeds
        // without a sleep. On a timeout the result is false and the caller reports it.
        while (!done()) {
            if (timer.elapsed() > limitMs) return false;
            settle();
            QThread::msleep(5);
        }
        return true;
    }

    GlimraStudioViewModel& loaded(const std::filesystem::path& file = clip()) {
        // Each call builds a new studio, and the load then makes a new fake, so calls recorded
        // earlier do not show up in player().
        auto& vm = studioWithPlayer();
        run(vm.loadVideoIntoStudio(file, {}, {}));
        return vm;
    }
    // Presses play and lets the start finish.
    void play(GlimraStudioViewModel& vm) {
        vm.toggleVideoPlayback();
        settle();
    }
};

TEST_F(VideoPlaybackTest, ALoadSetsTheTrimRangeToTheWholeVideoAndMakesKeyframesOfClicks) {
    auto& vm = studioWithPlayer();
    const std::vector<RecordedClickEvent> clicks{{QUuid::createUuid(), 0.1, {0.2, 0.3}}};
    run(vm.loadVideoIntoStudio(clip(), clicks, {}));
    EXPECT_EQ(vm.mode(), StudioMode::videoStudio);
    EXPECT_NEAR(vm.videoDuration(), 2.0, 0.05);
    EXPECT_EQ(vm.videoEditConfig().trimStart, 0);
    // Compared with the measured duration and not with 2.0, since the file's length may be off by
    // a little, as the 0.05 above allows.
    EXPECT_EQ(vm.videoEditConfig().trimEnd, vm.videoDuration());
    EXPECT_EQ(vm.videoNaturalSize(), QSizeF(320, 240));
    EXPECT_FALSE(vm.videoPreviewImage().isNull());
    ASSERT_EQ(vm.zoomKeyframes().size(), 1u);
    // The one click gives one keyframe, and that keyframe is already selected after the load.
    EXPECT_EQ(vm.selectedKeyframeID(), vm.zoomKeyframes().front().id);

    // Loaded without clicks, the second video must not inherit the keyframes or the selection of
    // the first.
    run(vm.loadVideoIntoStudio(smallClip(), {}, {}));
    EXPECT_TRUE(vm.zoomKeyframes().empty());
    EXPECT_FALSE(vm.selectedKeyframeID());
}

TEST_F(VideoPlaybackTest, NothingOfTheOldVideoSurvivesAFailedLoad) {
    auto& vm = loaded();
    // Set by hand so that there is an export URL to lose; no such file is needed. The load then
    // fails on a path that does not exist.
    vm.setLastVideoExportURL(engines.folder / "old.mp4");
    run(vm.loadVideoIntoStudio(engines.folder / "missing.mp4", {}, {}));
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_EQ(vm.videoDuration(), 0);
    EXPECT_EQ(vm.videoNaturalSize(), QSizeF(0, 0));
    EXPECT_TRUE(vm.videoPreviewImage().isNull());
    // The trim end is empty after the failure, not 0: there is no video for it to refer to.
    EXPECT_FALSE(vm.videoEditConfig().trimEnd);
    EXPECT_FALSE(vm.lastVideoExportURL());
}

TEST_F(VideoPlaybackTest, OnlyTheLastOfTwoQuickLoadsIsShown) {
    auto& vm = studioWithPlayer();
    // Both loads are started before settle() gets a turn, so they overlap. The size and duration
    // of the second must remain, whichever of them finishes last.
    platform::startDetached(vm.loadVideoIntoStudio(clip(), {}, {}), "first");
    platform::startDetached(vm.loadVideoIntoStudio(smallClip(), {}, {}), "second");
    settle();
    EXPECT_EQ(vm.videoNaturalSize(), QSizeF(160, 120));
    EXPECT_NEAR(vm.videoDuration(), 1.0, 0.05);
}

TEST_F(VideoPlaybackTest, PlayResumesInsideTheRangeAndRestartsOutsideIt) {
    struct Case {
        const char* name;
        double trimStart, playhead, expectedStart;
    };
    // With the range ending at 2.0, a playhead at 1.0 is kept. One at 1.95 is so close to the end
    // that playback begins again at the trim start, 0. One at 0.2 lies before the trim start of
    // 0.5 and is moved up to it.
    const Case cases[] = {
        {"inside", 0, 1.0, 1.0},
        {"0.05 s before the end", 0, 1.95, 0},
        {"before the trim start", 0.5, 0.2, 0.5},
    };
    for (const auto& c : cases) {
        auto& vm = loaded();
        VideoEditConfig config = vm.videoEditConfig();
        config.trimStart = c.trimStart;
        config.trimEnd = 2.0;
        config.playbackSpeed = 2;
        vm.setVideoEditConfig(config);
        vm.setPlayheadTime(c.playhead);
        play(vm);
        ASSERT_TRUE(vm.isPlayingVideo()) << c.name;
        ASSERT_FALSE(player().seeks.empty()) << c.name;
        // The start is sought exactly, which is the true in the pair; the rate checked next is the
        // playback speed of 2 from the config.
        EXPECT_EQ(player().seeks.back(), std::make_pair(c.expectedStart, true)) << c.name;
        EXPECT_EQ(player().rates, std::vector<double>{2}) << c.name;
        ASSERT_EQ(player().compositions.size(), 1u);
        EXPECT_TRUE(player().compositions.front()) << c.name;
        // The next case builds its own studio and player, so the fakes of this one are let go.
        players.clear();
    }
}

TEST_F(VideoPlaybackTest, PlaybackStopsAtTheEndOfTheRangeUnlessTheRangeIsTiny) {
    auto& vm = loaded();
    play(vm);
    player().reach(1.0);
    // The tick reaches the playhead by way of the event loop, so it has to be processed before the
    // playhead is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.playheadTime(), 1.0);
    EXPECT_TRUE(vm.isPlayingVideo());
    // 1.97 lies just short of the 2 s end and already counts as having reached it. Playback pauses
    // the player and puts the playhead back at the trim start, 0.
    player().reach(1.97);
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm.isPlayingVideo());
    EXPECT_FALSE(player().playing);
    EXPECT_EQ(vm.playheadTime(), 0);

    VideoEditConfig config = vm.videoEditConfig();
    // A range of 0 to 0.2 s is too short to be stopped at: neither 0.19, just before its end, nor
    // 0.5, well past it, ends playback.
    config.trimEnd = 0.2;
    vm.setVideoEditConfig(config);
    play(vm);
    player().reach(0.19);
    player().reach(0.5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.isPlayingVideo());
}

TEST_F(VideoPlaybackTest, ThePlayerStopsByItselfAtTheTrimEndAndTheEndFollowsTheRange) {
    auto& vm = loaded();
    VideoEditConfig config = vm.videoEditConfig();
    config.trimStart = 0.5;
    config.trimEnd = 1.5;
    vm.setVideoEditConfig(config);
    // Changing the range of a paused studio does not touch the player. It is told its end when
    // playback starts.
    EXPECT_TRUE(player().endTimes.empty()) << "set while paused";
    play(vm);
    ASSERT_FALSE(player().endTimes.empty());
    EXPECT_EQ(player().endTimes.back(), 1.5);

    struct Case {
        std::optional<double> trimEnd;
        std::optional<double> playerEnd;
    };
    // The trim start stays at 0.5 throughout. An end of 0.2 lies before it and leaves no range to
    // stop at, so the player gets no end. A missing trim end means the full duration. The last
    // case leaves 1.8 in force for the steps below.
    const Case cases[] = {{1.2, 1.2}, {0.2, std::nullopt}, {std::nullopt, vm.videoDuration()}, {1.8, 1.8}};
    for (const auto& c : cases) {
        config.trimEnd = c.trimEnd;
        vm.setVideoEditConfig(config);
        EXPECT_EQ(player().endTimes.back(), c.playerEnd) << "trim end " << c.trimEnd.value_or(-1);
    }

    // The player stopped at the end on its own, between two ticks.
    player().position = 1.8;
    // The position was set directly and not through reach(), so no tick has told the view model
    // about it and onEnded alone has to stop playback.
    ASSERT_TRUE(player().onEnded);
    player().onEnded();
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm.isPlayingVideo());
    EXPECT_FALSE(player().playing);
    // As with a stop by tick, the playhead goes back to the trim start, here 0.5.
    EXPECT_EQ(vm.playheadTime(), 0.5);
    EXPECT_FALSE(player().onEnded) << "the callback stays after playback stopped";

    // Counted after the stop, so that any further entry could come only from the range change made
    // while paused.
    const std::size_t setWhilePlaying = player().endTimes.size();
    config.trimEnd = 1.0;
    vm.setVideoEditConfig(config);
    EXPECT_EQ(player().endTimes.size(), setWhilePlaying) << "a paused player's end changed";
}

TEST_F(VideoPlaybackTest, ASecondPlayWhileOneStartsReplacesIt) {
    auto& vm = loaded();
    vm.toggleVideoPlayback();
    // The first start has had no turn yet, so this press does not act as a pause. It starts
    // playback anew, and the player sees one seek and one rate, not two.
    vm.toggleVideoPlayback();
    settle();
    EXPECT_TRUE(vm.isPlayingVideo());
    EXPECT_EQ(player().rates.size(), 1u);
    EXPECT_EQ(player().seeks.size(), 1u);
}

TEST_F(VideoPlaybackTest, PausingKeepsThePlayerPositionAndSeekingClampsAndPauses) {
    auto& vm = loaded();
    play(vm);
    // Moved without a tick, so the view model can learn of 1.25 only by asking the player when it
    // pauses.
    player().position = 1.25;
    vm.toggleVideoPlayback();
    EXPECT_FALSE(vm.isPlayingVideo());
    EXPECT_EQ(vm.playheadTime(), 1.25);

    play(vm);
    // 50 is far beyond the 2 s clip and is held to its duration, as -4 below is held to 0. Seeking
    // during playback also pauses the player.
    vm.seekVideo(50);
    EXPECT_FALSE(vm.isPlayingVideo());
    EXPECT_FALSE(player().playing);
    EXPECT_EQ(vm.playheadTime(), vm.videoDuration());
    vm.seekVideo(-4);
    EXPECT_EQ(vm.playheadTime(), 0);
    // A tick still on its way from before the seek changes nothing.
    player().reach(1.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.playheadTime(), 0);
}

TEST_F(VideoPlaybackTest, TenRefreshRequestsInABurstRenderOnce) {
    auto& vm = loaded();
    // Counting begins after the load, so the still made by the load is not included.
    SignalCounter renders(&vm, &GlimraStudioViewModel::videoPreviewImageChanged);
    for (int i = 0; i < 10; ++i) {
        vm.scheduleVideoPreviewRefresh();
        ui.scheduler.advance(4ms);
    }
    settle();
    // The burst has used 40 ms of scheduler time without a render. The next 50 ms bring it to 54
    // ms after the last request, and the ten requests end in a single render.
    EXPECT_EQ(renders.count(), 0);
    ui.scheduler.advance(50ms);
    settle();
    EXPECT_EQ(renders.count(), 1);
}

TEST_F(VideoPlaybackTest, PlaybackComposesAtTheStageSizeAndAgainAfterAResize) {
    auto& vm = loaded();
    vm.setVideoStageSize(QSize(4000, 3000));
    play(vm);
    ASSERT_EQ(player().compositions.size(), 1u);
    const QSize large = player().compositions.back()->renderSize();
    // However large the stage, the longer side of the composition stays within 1280.
    EXPECT_LE(std::max(large.width(), large.height()), 1280);
    // Resizing during playback hands the player a second composition without another press of
    // play, now within the 400 of the smaller stage.
    vm.setVideoStageSize(QSize(400, 300));
    settle();
    ASSERT_EQ(player().compositions.size(), 2u);
    const QSize small = player().compositions.back()->renderSize();
    EXPECT_LE(std::max(small.width(), small.height()), 400);
    EXPECT_LT(small.width(), large.width());
}

TEST_F(VideoPlaybackTest, TheStudioKeepsThePlayerOfTheShownVideoAndNoDecoderWhilePaused) {
    using platform::media::VideoReader;
    // Weak pointers, so that this list does not itself keep a player alive; alive() counts those
    // the studio still holds.
    std::vector<std::weak_ptr<VideoPlayerPort>> made;
    auto& vm = studioWithPlayers([&made](const std::filesystem::path& file) {
        auto player = MediaVideoPlayer::factory()(file);
        made.push_back(player);
        return player;
    });
    const auto alive = [&] {
        return std::count_if(made.begin(), made.end(), [](const auto& player) { return !player.expired(); });
    };
    // The same file comes several times in a row, because a reload of the video already shown must
    // also release the player before it.
    for (const auto& file : {clip(), clip(), clip(), smallClip(), clip()}) {
        run(vm.loadVideoIntoStudio(file, {}, {}));
        EXPECT_EQ(alive(), 1) << file;
        EXPECT_EQ(made.back().lock(), vm.videoPlayer()) << file;
        // Paused, the stage shows the still: once the stills are quiet, no
        // reader or decoder is left open.
        ui.scheduler.advance(5s);
        settle();
        EXPECT_EQ(VideoReader::openCount(), 0) << "after loading " << file;
    }

    VideoEditConfig slow = vm.videoEditConfig();
    // At half speed the 2 s clip plays for 4 s, which leaves time to see the decoder open before
    // playback ends.
    slow.playbackSpeed = 0.5;
    vm.setVideoEditConfig(slow);
    vm.toggleVideoPlayback();
    ASSERT_TRUE(waitUntil([] { return VideoReader::openCount() > 0; })) << "playback opened no decoder";
    // Playback may have ended by itself during the wait, and then a toggle would start it again.
    if (vm.isPlayingVideo()) vm.toggleVideoPlayback();
    // Waited for and not read once, as the real player closes its reader on threads of its own.
    EXPECT_TRUE(waitUntil([] { return VideoReader::openCount() == 0; })) << "the paused player keeps its decoder";
    EXPECT_EQ(alive(), 1);
}

} // namespace
