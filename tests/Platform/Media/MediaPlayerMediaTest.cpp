// The studio's player on real clips whose frames carry their own number as
// their grey level (frame n of 10 fps has luma 16 + 3n): the clock, the speed, the
// frames shown against the clock, exact seeks, the end time and the per-frame hook.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "Platform/Media/MediaPlayer.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using platform::media::MediaPlayer;

namespace {

constexpr double kFps = 10;

void pumpFor(double seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 5) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitSeconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return done();
}

// The number a frame carries in its grey level (luma back from the
// limited-range RGB it was decoded to).
int frameNumber(const QImage& frame) {
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return int(std::lround(centre.green() * 219.0 / 255.0 / 3.0));
}

bool soundServerRuns() { return testsupport::runTool("pactl", {"info"}, 10000).exitCode == 0; }

class MediaPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        const std::string numbered = "nullsrc=s=64x48:r=10:d=6,geq=lum='16+N*3':cb=128:cr=128";
        testsupport::makeClip(*dir_ / "sound.mp4", {"-f", "lavfi", "-i", numbered, "-f", "lavfi", "-i",
                                                    "sine=frequency=440:sample_rate=48000:d=6", "-c:v", "libx264",
                                                    "-qp", "0", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        testsupport::makeClip(*dir_ / "silent.mp4",
                              {"-f", "lavfi", "-i", numbered, "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p"});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path clip(const char* name) { return *dir_ / name; }

    static inline testsupport::TempDir* dir_ = nullptr;
};

TEST_F(MediaPlayerTest, TheClockRunsAtTheRateAndShownFramesKeepToIt) {
    const bool sound = soundServerRuns();
    for (const double rate : {1.0, 2.0}) {
        MediaPlayer player(clip("sound.mp4"));
        struct Shown {
            double time, clock;
            int number;
        };
        std::vector<Shown> shown;
        player.onFrame = [&](const QImage& frame, double time) {
            shown.push_back({time, player.position(), frameNumber(frame)});
        };
        pumpUntil([&] { return !shown.empty(); });
        shown.clear();
        player.play(rate);
        // A sound server may take a moment to start a stream; the clock
        // does not wait for it.
        pumpFor(2.5);
        const bool audioClock = player.usesAudioClock();
        const double position = player.position();
        player.pause();
        EXPECT_NEAR(position, rate * 2.5, 0.25) << "rate " << rate;
        if (sound) {
            EXPECT_TRUE(audioClock) << "rate " << rate;
        }
        ASSERT_GT(shown.size(), 5u) << "rate " << rate;
        for (const auto& frame : shown) {
            EXPECT_EQ(frame.number, std::lround(frame.time * kFps)) << frame.time;
            // Shown within a frame of the clock (plus the hop to this thread).
            EXPECT_NEAR(frame.clock, frame.time, rate / kFps + 0.03) << frame.time;
        }
        const auto statistics = player.statistics();
        std::cout << "rate " << rate << ": presented " << statistics.presented << ", dropped " << statistics.dropped
                  << ", audio clock " << audioClock << "\n";
    }
}

TEST_F(MediaPlayerTest, AnExactSeekShowsTheFrameAtThatTime) {
    MediaPlayer player(clip("sound.mp4"));
    std::vector<int> numbers;
    player.onFrame = [&](const QImage& frame, double) { numbers.push_back(frameNumber(frame)); };
    ASSERT_TRUE(pumpUntil([&] { return !numbers.empty(); }));
    ASSERT_EQ(numbers, std::vector<int>{0});
    player.seek(1.5, true);
    ASSERT_TRUE(pumpUntil([&] { return numbers.size() == 2; }));
    pumpFor(0.2);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers.back(), 15);
    EXPECT_NEAR(player.position(), 1.5, 1e-9);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(MediaPlayerTest, WithoutPausedFramesAPausedPlayerHoldsNoDecoderAndPlaysOnWhereItStood) {
    using platform::media::VideoReader;
    const int before = VideoReader::openCount();
    MediaPlayer::Options options;
    options.playAudio = false;
    options.pausedFrames = false;
    MediaPlayer player(clip("silent.mp4"), options);
    struct Shown {
        double time;
        int number;
    };
    std::vector<Shown> shown;
    player.onFrame = [&](const QImage& frame, double time) { shown.push_back({time, frameNumber(frame)}); };
    // A seek while paused shows nothing yet; play starts at the frame it sought.
    player.seek(2.0, true);
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return shown.size() >= 3; }, 30));
    EXPECT_EQ(shown.front().number, 20);
    EXPECT_GT(VideoReader::openCount(), before);

    player.pause();
    const double pausedAt = player.position();
    EXPECT_TRUE(pumpUntil([&] { return VideoReader::openCount() == before; }, 30))
        << "the paused player keeps its decoder";
    shown.clear();
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return !shown.empty(); }, 30));
    player.pause();
    // On from where it stood, not from the start or the sought frame.
    EXPECT_GE(shown.front().time, pausedAt - 1e-6);
    for (const auto& frame : shown) EXPECT_EQ(frame.number, std::lround(frame.time * kFps)) << frame.time;
}

// A frame that comes late (a decoder opening or seeking slowly on a busy
// machine): the clock stands until it is ready, so the picture starts at the
// frame sought instead of skipping ahead of it.
TEST_F(MediaPlayerTest, TheClockWaitsForTheFirstFrameAfterAPlayOrASeek) {
    using namespace std::chrono_literals;
    constexpr double kSought = 2.0;
    struct Shown {
        double time;
        int number;
    };
    struct Case {
        const char* name;
        std::function<void(MediaPlayer&, const std::vector<Shown>&)> start;
    };
    const Case cases[] = {
        {"play after a seek",
         [](MediaPlayer& player, const std::vector<Shown>&) {
             player.seek(kSought, true);
             player.play(1);
         }},
        {"seek while playing",
         [](MediaPlayer& player, const std::vector<Shown>& shown) {
             player.play(1);
             ASSERT_TRUE(pumpUntil([&] { return !shown.empty(); }, 30));
             player.seek(kSought, true);
         }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> open = false;
        MediaPlayer::Options options;
        options.playAudio = false;
        options.pausedFrames = false;
        MediaPlayer player(clip("silent.mp4"), options);
        // Opens however the case ends, before the player joins its threads.
        struct Gate {
            std::atomic<bool>& open;
            ~Gate() { open = true; }
        } gate{open};
        // The frame sought stays in the compose hook until the gate opens.
        player.setComposeHook([&open](const platform::media::DecodedVideoFrame& frame, double time) {
            while (std::abs(time - kSought) < 0.01 && !open) std::this_thread::sleep_for(1ms);
            return frame.toImage();
        });
        std::vector<Shown> shown;
        player.onFrame = [&](const QImage& frame, double time) { shown.push_back({time, frameNumber(frame)}); };
        c.start(player, shown);
        pumpFor(0.3);
        EXPECT_DOUBLE_EQ(player.position(), kSought) << c.name << ": the clock ran without a frame";

        open = true;
        const auto afterSeek = [&] {
            return std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.time >= kSought - 0.01; });
        };
        ASSERT_TRUE(pumpUntil([&] { return shown.end() - afterSeek() >= 3; }, 30)) << c.name;
        EXPECT_EQ(afterSeek()->number, 20) << c.name;
        for (const auto& frame : shown) EXPECT_EQ(frame.number, std::lround(frame.time * kFps)) << c.name;
        EXPECT_GT(player.position(), kSought) << c.name << ": the clock runs once the frame is there";
    }
}

TEST_F(MediaPlayerTest, TheHookComposesEveryFrame) {
    MediaPlayer player(clip("silent.mp4"));
    player.setComposeHook([](const platform::media::DecodedVideoFrame& frame, double) {
        QImage image = frame.toImage();
        image.setPixelColor(0, 0, QColor(255, 0, 0));
        return image;
    });
    std::vector<QImage> frames;
    player.onFrame = [&](const QImage& frame, double) { frames.push_back(frame); };
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return frames.size() >= 3; }));
    player.pause();
    for (const auto& frame : frames) EXPECT_EQ(frame.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(MediaPlayerTest, AClipWithoutSoundPlaysOnTheMonotonicClock) {
    MediaPlayer player(clip("silent.mp4"));
    EXPECT_FALSE(player.hasAudio());
    std::vector<double> ticks;
    player.onTime = [&](double position) { ticks.push_back(position); };
    bool shown = false;
    player.onFrame = [&](const QImage&, double) { shown = true; };
    player.play(1);
    // The clock starts with the first frame.
    ASSERT_TRUE(pumpUntil([&] { return shown; }, 30));
    const double startedAt = player.position();
    QElapsedTimer timer;
    timer.start();
    pumpFor(1.0);
    EXPECT_FALSE(player.usesAudioClock());
    EXPECT_NEAR(player.position() - startedAt, timer.elapsed() / 1000.0, 0.15);
    player.pause();
    const double paused = player.position();
    pumpFor(0.2);
    EXPECT_EQ(player.position(), paused);
    EXPECT_GE(ticks.size(), 10u);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
}

// The end is kept on the player's own threads: with the GUI thread held up
// well past it, the clock stands at the end, the last frame shown is the one
// before it, and the end is reported once when the GUI thread comes back.
TEST_F(MediaPlayerTest, PlaybackStopsAtTheEndTimeWhileTheGUIThreadIsHeldUp) {
    constexpr double kStart = 1.0, kEnd = 1.5;
    constexpr int kHeldPastEndMs = 300;
    struct Case {
        const char* clip;
        double rate;
    };
    const Case cases[] = {{"silent.mp4", 1}, {"sound.mp4", 1}, {"sound.mp4", 2}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.clip) + " at rate " + std::to_string(c.rate);
        MediaPlayer player(clip(c.clip));
        struct Shown {
            double time;
            int number;
        };
        std::vector<Shown> shown;
        player.onFrame = [&](const QImage& frame, double time) { shown.push_back({time, frameNumber(frame)}); };
        int ended = 0;
        player.onEnded = [&] { ++ended; };
        player.seek(kStart, true);
        player.setEndTime(kEnd);
        player.play(c.rate);
        // A frame after the first one played: the clock runs.
        ASSERT_TRUE(pumpUntil([&] { return !shown.empty() && shown.back().time > kStart + 0.01; }, 30)) << name;
        QThread::msleep(int((kEnd - kStart) / c.rate * 1000) + kHeldPastEndMs);
        // Still held up: the player stopped by itself.
        EXPECT_DOUBLE_EQ(player.position(), kEnd) << name;
        EXPECT_FALSE(player.isPlaying()) << name;

        const int lastBeforeEnd = int(std::lround(kEnd * kFps)) - 1;
        EXPECT_TRUE(pumpUntil([&] { return shown.back().number == lastBeforeEnd; }))
            << name << ": the frame before the end never came, the last was " << shown.back().number;
        pumpFor(0.3);
        EXPECT_EQ(ended, 1) << name;
        EXPECT_DOUBLE_EQ(player.position(), kEnd) << name;
        for (const auto& frame : shown) EXPECT_LT(frame.time, kEnd) << name << ": frame " << frame.number;
    }
}

// Moving the end while playing, playing at the end and seeking back: the
// player stops at whichever end stands, each time, and plays as before.
TEST_F(MediaPlayerTest, TheEndMovesWhilePlayingAndPlayAfterTheEndStopsAtOnce) {
    constexpr double kStart = 1.0, kFirstEnd = 1.5, kLaterEnd = 1.8;
    MediaPlayer player(clip("sound.mp4"));
    std::vector<std::pair<double, int>> shown;
    player.onFrame = [&](const QImage& frame, double time) { shown.emplace_back(time, frameNumber(frame)); };
    int ended = 0;
    player.onEnded = [&] { ++ended; };
    player.seek(kStart, true);
    player.setEndTime(kFirstEnd);
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return !shown.empty() && shown.back().first >= kStart - 0.01; }, 30));
    player.setEndTime(kLaterEnd);
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }, 30)) << "never reached the moved end";
    EXPECT_DOUBLE_EQ(player.position(), kLaterEnd);
    // The frame on screen at the end may come just after the end's report.
    const int lastBeforeEnd = int(std::lround(kLaterEnd * kFps)) - 1;
    EXPECT_TRUE(pumpUntil([&] { return shown.back().second == lastBeforeEnd; })) << shown.back().second;

    shown.clear();
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return ended == 2; }, 30)) << "a play at the end never stopped";
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.position(), kLaterEnd);
    EXPECT_TRUE(shown.empty()) << "showed frame " << shown.front().second;

    player.seek(kStart, true);
    player.play(1);
    ASSERT_TRUE(pumpUntil([&] { return ended == 3; }, 30)) << "the play after a seek never stopped";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().second, std::lround(kStart * kFps));
    EXPECT_TRUE(pumpUntil([&] { return shown.back().second == lastBeforeEnd; })) << shown.back().second;
    EXPECT_DOUBLE_EQ(player.position(), kLaterEnd);
    for (const auto& [time, number] : shown) EXPECT_LT(time, kLaterEnd) << "frame " << number;
}

} // namespace
