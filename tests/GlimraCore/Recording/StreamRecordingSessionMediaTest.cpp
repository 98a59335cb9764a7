// The recording session with stand-in sources (no X server, no sound
// server) and real FFmpeg encoding.

#include "GlimraCore/Recording/StreamRecordingSession.hpp"

#include <atomic>
#include <cmath>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Recording/RecordingWorkFile.hpp"
#include "GlimraCore/Recording/RecordingWorkQueue.hpp"
#include "Platform/Audio/AudioChunkClock.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/MP4Remuxer.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "Platform/MonotonicClock.hpp"
#include "support/FileSizeLimit.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/ScriptedScreenGrabber.hpp"
#include "support/fakes/ToneSource.hpp"

namespace {

constexpr QSize kSize(160, 120);

using testsupport::ToneSource;

std::unique_ptr<testsupport::ScriptedScreenGrabber> countingScreen(bool vanish = false) {
    return std::make_unique<testsupport::ScriptedScreenGrabber>(kSize, vanish ? std::optional<int>(0) : std::nullopt);
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Holds one grab up, as a busy machine would.
class StallingScreen final : public platform::ScreenFrameGrabber {
public:
    StallingScreen(int stallAt, double stallSeconds) : stallAt_(stallAt), stallSeconds_(stallSeconds) {}
    QSize frameSize() const override { return kSize; }
    void grab(QImage& frame) override {
        if (count_++ == stallAt_) sleepFor(stallSeconds_);
        frame.fill(QColor::fromHsv(count_ * 7 % 360, 200, 200));
    }

private:
    int stallAt_;
    double stallSeconds_;
    int count_ = 0;
};

// A starved picture: every grab takes `seconds`. Counts the grabs begun.
class SlowScreen final : public platform::ScreenFrameGrabber {
public:
    SlowScreen(double seconds, std::atomic<int>& begun) : seconds_(seconds), begun_(begun) {}
    QSize frameSize() const override { return kSize; }
    void grab(QImage& frame) override {
        const int n = ++begun_;
        sleepFor(seconds_);
        frame.fill(QColor::fromHsv(n * 7 % 360, 200, 200));
    }

private:
    double seconds_;
    std::atomic<int>& begun_;
};

// The screen at the start is red; from the second grab on it is blue, as a
// window that changes right after the key.
class ChangingScene final : public platform::ScreenFrameGrabber {
public:
    QSize frameSize() const override { return kSize; }
    void grab(QImage& frame) override { frame.fill(grabs_++ == 0 ? Qt::red : Qt::blue); }

private:
    std::atomic<int> grabs_{0};
};

// Sources whose end the test can see: each holds a token while it lives.
class WatchedScreen final : public platform::ScreenFrameGrabber {
public:
    WatchedScreen(std::unique_ptr<platform::ScreenFrameGrabber> inner, std::weak_ptr<int>& watch)
        : inner_(std::move(inner)) {
        watch = token_;
    }
    QSize frameSize() const override { return inner_->frameSize(); }
    void grab(QImage& frame) override { inner_->grab(frame); }

private:
    std::unique_ptr<platform::ScreenFrameGrabber> inner_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class WatchedSound final : public platform::AudioCaptureSource {
public:
    WatchedSound(int channels, std::weak_ptr<int>& watch) : inner_(channels) { watch = token_; }
    int channels() const override { return inner_.channels(); }
    void start(Deliver deliver) override { inner_.start(std::move(deliver)); }
    void stop() override { inner_.stop(); }

private:
    ToneSource inner_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// A sound server that delivers in long bursts: one burst of the tone heard
// from `heardAfter` seconds after its start for `seconds`, handed over once
// it is all heard, then nothing; or nothing at all.
class BurstSound final : public platform::AudioCaptureSource {
public:
    BurstSound(std::optional<double> heardAfter, double seconds) : heardAfter_(heardAfter), seconds_(seconds) {}
    ~BurstSound() override { stop(); }
    int channels() const override { return 2; }
    void start(Deliver deliver) override {
        if (!heardAfter_) return;
        thread_ = std::thread([this, deliver] {
            const double heard = platform::monotonicSeconds() + *heardAfter_;
            sleepFor(heard + seconds_ - platform::monotonicSeconds());
            platform::CapturedAudio audio;
            audio.channels = 2;
            audio.monotonicTime = heard;
            audio.samples.assign(std::size_t(std::lround(seconds_ * 48000)) * 2, ToneSource::kLoudLevel);
            deliver(std::move(audio));
        });
    }
    void stop() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::optional<double> heardAfter_;
    double seconds_;
    std::thread thread_;
};

// A sound server as a busy machine has it, its chunks placed by the
// capture's own clock from their reading times: the first `heldSeconds` of
// the tone are read in one backlog while the latency reading is still the
// 12 ms of before, and the stop lets go only `lingerSeconds` after it was
// asked for, handing over what was heard meanwhile. Loud from `loudFrom`
// for `loudSeconds` (both from its start, which it stores in `origin`).
class BusyServerSound final : public platform::AudioCaptureSource {
public:
    static constexpr double kChunkSeconds = 0.01;
    static constexpr std::size_t kChunkFrames = 480;

    BusyServerSound(double heldSeconds, double lingerSeconds, double loudFrom, double loudSeconds,
                    std::atomic<double>& origin)
        : held_(heldSeconds), linger_(lingerSeconds), loudFrom_(loudFrom), loudSeconds_(loudSeconds), origin_(origin) {}
    ~BusyServerSound() override { finish(); }
    int channels() const override { return 2; }
    void start(Deliver deliver) override {
        origin_ = platform::monotonicSeconds();
        thread_ = std::thread([this, deliver] {
            platform::AudioChunkClock clock(48000);
            const auto heldChunks = static_cast<std::size_t>(std::lround(held_ / kChunkSeconds));
            for (std::size_t k = 0;; ++k) {
                const double heard = origin_ + double(k) * kChunkSeconds;
                const double due = std::max(heard + kChunkSeconds, origin_ + held_);
                while (!stopping_ && platform::monotonicSeconds() < due) sleepFor(0.001);
                if (stopping_) return;
                const double arrival = platform::monotonicSeconds();
                const bool backlog = k < heldChunks;
                platform::CapturedAudio audio;
                audio.channels = 2;
                audio.monotonicTime = clock.place(arrival, backlog ? 0.012 : arrival - heard, kChunkFrames,
                                                  backlog ? (heldChunks - k) * kChunkFrames : kChunkFrames);
                const bool loud = heard >= origin_ + loudFrom_ && heard < origin_ + loudFrom_ + loudSeconds_;
                audio.samples.assign(kChunkFrames * 2, loud ? ToneSource::kLoudLevel : ToneSource::kQuietLevel);
                deliver(std::move(audio));
            }
        });
    }
    void stop() override {
        if (thread_.joinable()) sleepFor(linger_);
        finish();
    }

private:
    void finish() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double held_, linger_, loudFrom_, loudSeconds_;
    std::atomic<double>& origin_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<double> frameTimes(const std::filesystem::path& file) {
    platform::media::VideoReader reader(file);
    reader.setMaximumSize(QSize(32, 24));
    std::vector<double> times;
    while (const auto frame = reader.next()) times.push_back(frame->timeSeconds);
    return times;
}

TEST(StreamRecordingSession, CutsAPauseFromVideoAndBothAudioTracks) {
    testsupport::TempDir dir;
    const auto file = dir / "nested" / "paused.mp4";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "an older file in the way";

    RecordingConfig config;
    config.fps = 30;
    StreamRecordingSession::Sources sources;
    sources.screen = countingScreen();
    auto tone = std::make_unique<ToneSource>(2);
    ToneSource& system = *tone;
    sources.systemAudio = std::move(tone);
    sources.microphone = std::make_unique<ToneSource>(1);
    std::atomic<int> previews{0};
    std::atomic<int> levels{0};
    StreamRecordingSession session(
        std::move(sources), config, file, QSizeF(kSize), nullptr,
        [&](const QImage& frame) {
            EXPECT_EQ(frame.size(), kSize);
            ++previews;
        },
        [&](float level) {
            EXPECT_GT(level, 0.8f); // 0.5 is 0.88, 0.9 is 0.98
            ++levels;
        });
    // The file begins when start() is called.
    const double began = platform::monotonicSeconds();
    session.start();
    sleepFor(began + 0.7 - platform::monotonicSeconds());
    session.setPaused(true);
    session.setPaused(true);
    system.loudFrom = platform::monotonicSeconds(); // what is heard during the pause stays out
    session.recordClick({0.5, 0.5});                // paused: not logged
    sleepFor(0.8);
    system.loudUntil = platform::monotonicSeconds();
    session.setPaused(false);
    sleepFor(0.7);
    session.recordKeystroke("Ctrl+K");
    const RecordingResult result = session.stop();

    EXPECT_NEAR(result.durationSeconds, 1.4, 0.15);
    EXPECT_TRUE(result.clickEvents.empty());
    ASSERT_EQ(result.keystrokeEvents.size(), 1u);
    EXPECT_NEAR(result.keystrokeEvents[0].timestamp, result.durationSeconds, 0.15);
    EXPECT_GE(previews.load(), 7);
    EXPECT_LE(previews.load(), 16);
    EXPECT_GE(levels.load(), 10);

    platform::media::VideoReader video(file);
    EXPECT_NEAR(video.info().durationSeconds, 1.4, 0.15);
    // The audio is as long as the video, and the tone runs across the cut
    // without a silent gap or a doubled stretch.
    platform::media::AudioReader audio(file);
    std::vector<float> left;
    while (auto chunk = audio.next())
        for (std::size_t i = 0; i < chunk->samples.size(); i += 2) left.push_back(chunk->samples[i]);
    const double seconds = double(left.size()) / platform::media::AudioReader::kSampleRate;
    EXPECT_NEAR(seconds, video.info().durationSeconds, 0.1);
    for (std::size_t start = 4800; start + 960 < left.size() - 4800; start += 960) {
        double sum = 0;
        for (std::size_t i = start; i < start + 960; ++i) sum += double(left[i]) * left[i];
        ASSERT_GT(std::sqrt(sum / 960), 0.3) << "quiet at " << double(start) / 48000 << " s";
        ASSERT_LT(std::sqrt(sum / 960), 0.7) << "paused audio at " << double(start) / 48000 << " s";
    }

    const auto probe =
        testsupport::runTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name,channels", "-of",
                                         "csv=p=0", file.string()});
    EXPECT_EQ(probe.out, "h264,video\naac,audio,2\naac,audio,1\n");
    // A plain file playable from its start, and nothing else left beside it.
    const auto boxes = testsupport::mp4TopLevelBoxes(file);
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"))
        << testing::PrintToString(boxes);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 0);
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<std::string>{"paused.mp4"});

    try {
        session.stop();
        FAIL() << "stopped twice";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::recordingNotActive);
    }
}

// The first frame of the file is the screen grabbed at the start, before
// the encoder was ready; the audio starts at the same point.
TEST(StreamRecordingSession, TheFileBeginsWithTheScreenAtTheStart) {
    testsupport::TempDir dir;
    const auto file = dir / "start.mp4";
    RecordingConfig config;
    config.fps = 30;
    StreamRecordingSession::Sources sources;
    sources.screen = std::make_unique<ChangingScene>();
    sources.systemAudio = std::make_unique<ToneSource>(2);
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr, {}, {});
    session.start();
    sleepFor(0.6);
    session.stop();

    platform::media::VideoReader video(file);
    std::vector<QColor> colours;
    std::vector<double> times;
    while (const auto frame = video.next()) {
        colours.push_back(frame->image.pixelColor(kSize.width() / 2, kSize.height() / 2));
        times.push_back(frame->timeSeconds);
    }
    ASSERT_GE(colours.size(), 2u);
    EXPECT_NEAR(times[0], 0, 1e-3);
    EXPECT_GT(colours[0].red(), 200) << "the first frame is not the screen at the start";
    EXPECT_LT(colours[0].blue(), 60);
    EXPECT_GT(colours[1].blue(), 200);
    EXPECT_LT(colours[1].red(), 60);

    platform::media::AudioReader audio(file);
    std::size_t samples = 0;
    while (auto chunk = audio.next()) samples += chunk->samples.size() / 2;
    EXPECT_NEAR(double(samples) / platform::media::AudioReader::kSampleRate, video.info().durationSeconds, 0.1);
}

// Sound recorded with the screen always leaves its track in the file, as
// long as the picture, with silence where nothing was heard: also when the
// sound arrives while the first frame is still being grabbed, or never.
TEST(StreamRecordingSession, TheSoundTrackRunsTheWholeRecordingWhateverArrives) {
    struct Case {
        const char* name;
        std::optional<double> heardAfter; // none: nothing arrives before the stop
        bool toneInFile;
    };
    const Case cases[] = {
        {"heard during a slow first grab", 0.05, true},
        {"nothing heard", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto file = dir / "sound.mp4";
        RecordingConfig config;
        config.fps = 30;
        StreamRecordingSession::Sources sources;
        sources.screen = std::make_unique<StallingScreen>(0, 0.6);
        sources.systemAudio = std::make_unique<BurstSound>(c.heardAfter, 0.2);
        StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr, {}, {});
        session.start();
        sleepFor(1.2);
        session.stop();

        const auto probe = testsupport::runTool(
            "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", file.string()});
        ASSERT_EQ(probe.out, "video\naudio\n");
        platform::media::VideoReader video(file);
        platform::media::AudioReader audio(file);
        std::vector<float> left;
        while (auto chunk = audio.next())
            for (std::size_t i = 0; i < chunk->samples.size(); i += 2) left.push_back(chunk->samples[i]);
        EXPECT_NEAR(double(left.size()) / platform::media::AudioReader::kSampleRate, video.info().durationSeconds, 0.1);
        const float loudest =
            left.empty() ? 0.0f : std::abs(*std::max_element(left.begin(), left.end(), [](float a, float b) {
                return std::abs(a) < std::abs(b);
            }));
        if (c.toneInFile)
            EXPECT_GT(loudest, 0.5f) << "the sound heard after the first frame is not in the file";
        else
            EXPECT_LT(loudest, 0.01f);
    }
}

// The sound track holds what was heard between the start and the stop, in
// its place: sound read late is not stamped later than it was heard, and
// sound heard after the stop was asked for is not in the file.
TEST(StreamRecordingSession, TheSoundTrackEndsAtTheStopAndKeepsItsPlace) {
    struct Case {
        const char* name;
        double heldSeconds;
        double lingerSeconds;
    };
    const Case cases[] = {
        {"the first 0.6 s read late in one backlog", 0.6, 0},
        {"sound still coming 0.4 s after the stop", 0, 0.4},
    };
    constexpr double kRecordSeconds = 1.5;
    constexpr double kLoudFrom = 0.9;
    constexpr double kLoudSeconds = 0.2;
    // The sound runs to the end of the video's last frame (grabbed before
    // the stop, shown for a frame period) and is kept in whole AAC frames.
    constexpr double kEndSlackSeconds = 1.0 / 30 + 1024.0 / 48000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto file = dir / "busy.mp4";
        RecordingConfig config;
        config.fps = 30;
        StreamRecordingSession::Sources sources;
        sources.screen = countingScreen();
        std::atomic<double> soundStarted{0};
        sources.systemAudio =
            std::make_unique<BusyServerSound>(c.heldSeconds, c.lingerSeconds, kLoudFrom, kLoudSeconds, soundStarted);
        StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr, {}, {});
        const double startCalled = platform::monotonicSeconds();
        session.start();
        sleepFor(startCalled + kRecordSeconds - platform::monotonicSeconds());
        // A click at the moment the loud stretch began marks where it belongs
        // in the file (clicks are timed from the file's first frame).
        session.recordClick({0.5, 0.5}, soundStarted + kLoudFrom);
        const double stopCalled = platform::monotonicSeconds();
        const RecordingResult result = session.stop();

        const auto probe = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                            "stream=duration", "-of", "csv=p=0", file.string()});
        const double audioSeconds = std::stod(probe.out);
        RecordProperty(std::string("audioSeconds ") + c.name, std::to_string(audioSeconds));
        RecordProperty(std::string("span ") + c.name, std::to_string(stopCalled - startCalled));
        EXPECT_LE(audioSeconds, stopCalled - startCalled + kEndSlackSeconds) << "sound after the stop";

        platform::media::AudioReader audio(file);
        std::vector<float> left;
        while (auto chunk = audio.next())
            for (std::size_t i = 0; i < chunk->samples.size(); i += 2) left.push_back(chunk->samples[i]);
        const auto loudAt = std::find_if(left.begin(), left.end(), [](float v) { return v > 0.7f; });
        ASSERT_NE(loudAt, left.end()) << "the loud stretch is missing";
        const double loudSeconds = double(loudAt - left.begin()) / platform::media::AudioReader::kSampleRate;
        ASSERT_EQ(result.clickEvents.size(), 1u);
        EXPECT_NEAR(loudSeconds, result.clickEvents[0].timestamp, 0.03) << "the sound is out of place";
        // Nothing read late is lost: the tone runs without a gap.
        for (std::size_t from = 2400; from + 960 < left.size() - 2400; from += 960) {
            double sum = 0;
            for (std::size_t i = from; i < from + 960; ++i) sum += double(left[i]) * left[i];
            ASSERT_GT(std::sqrt(sum / 960), 0.3) << "quiet at " << double(from) / 48000 << " s";
        }
    }
}

// On a busy machine the frames come a third of a second apart and the stop
// falls soon after the last one began: the file ends at the stop, its last
// frame shown up to there, not for the usual gap between frames.
TEST(StreamRecordingSession, AFileWhoseFramesComeLateEndsAtTheStop) {
    constexpr double kGrabSeconds = 0.35;
    constexpr double kTickSeconds = 1.0 / 600; // the file's clock
    testsupport::TempDir dir;
    const auto file = dir / "starved.mp4";
    RecordingConfig config;
    config.fps = 30;
    std::atomic<int> grabs{0};
    StreamRecordingSession::Sources sources;
    sources.screen = std::make_unique<SlowScreen>(kGrabSeconds, grabs);
    sources.systemAudio = std::make_unique<ToneSource>(2);
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr, {}, {});
    EXPECT_FALSE(session.statistics().recordedSeconds);
    session.start();
    while (grabs < 5) sleepFor(0.005);
    sleepFor(0.05);
    const RecordingResult result = session.stop();

    const auto recorded = session.statistics().recordedSeconds;
    ASSERT_TRUE(recorded);
    const std::vector<double> times = frameTimes(file);
    ASSERT_GE(times.size(), 4u);
    ASSERT_GT(times.back() + kGrabSeconds - 0.03, *recorded) << "the stop came too late after the last frame to tell";
    // The length handed on to the history is the file's, not its last frame's start.
    EXPECT_NEAR(result.durationSeconds, *recorded, 2 * kTickSeconds);
    const auto seconds = [&](const char* stream, const char* entry) {
        const auto probed = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                             entry, "-of", "csv=p=0", file.string()});
        return probed.out.empty() ? 0 : std::stod(probed.out);
    };
    EXPECT_NEAR(seconds("v", "stream=duration"), *recorded, 2 * kTickSeconds) << "the last frame ends elsewhere";
    EXPECT_LE(seconds("a", "stream=duration"), *recorded + kTickSeconds) << "sound after the stop";
    EXPECT_NEAR(platform::media::VideoReader(file).info().durationSeconds, *recorded, 2 * kTickSeconds);
}

TEST(StreamRecordingSession, CountsEveryTickAsWrittenOrDropped) {
    testsupport::TempDir dir;
    const auto file = dir / "stalls.mp4";
    RecordingConfig config;
    config.fps = 30;
    StreamRecordingSession::Sources sources;
    // A grab held up for nine frame periods, and a writer held up for
    // eighteen (longer than its queue lasts).
    sources.screen = std::make_unique<StallingScreen>(40, 0.3);
    std::atomic<int> previews{0};
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr,
                                   [&](const QImage&) {
                                       if (++previews == 5) sleepFor(0.6);
                                   },
                                   {});
    const double started = platform::monotonicSeconds();
    session.start();
    sleepFor(2.5);
    session.stop();
    const double stopped = platform::monotonicSeconds();
    const auto statistics = session.statistics();

    const std::vector<double> times = frameTimes(file);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(static_cast<std::int64_t>(times.size()), statistics.framesWritten);
    EXPECT_GT(statistics.framesDropped, 0);
    // Ticks run on a fixed grid from the start to the stop; each one is
    // either in the file or counted as dropped. A grab may run up to three
    // periods late before its ticks are given up.
    const std::int64_t ticks = statistics.framesWritten + statistics.framesDropped;
    EXPECT_GE(ticks, static_cast<std::int64_t>(std::floor(times.back() * 30)) - 3);
    EXPECT_LE(ticks, static_cast<std::int64_t>(std::ceil((stopped - started) * 30)) + 1);
    EXPECT_LE(statistics.framesWritten, statistics.framesGrabbed);
}

// What a finished recording held (the grabber, the sound streams, the frame
// buffers) is gone once stop() returns, though its caller keeps the session;
// the same after a stop that fails.
TEST(StreamRecordingSession, AStoppedSessionKeepsNothingOfItsCapture) {
    using glimra::recording::RecordingFramePool;
    for (const bool framesArrive : {true, false}) {
        SCOPED_TRACE(framesArrive ? "finished" : "failed");
        testsupport::TempDir dir;
        RecordingConfig config;
        config.fps = 30;
        std::weak_ptr<int> screen, sound;
        StreamRecordingSession::Sources sources;
        sources.screen = std::make_unique<WatchedScreen>(countingScreen(!framesArrive), screen);
        sources.systemAudio = std::make_unique<WatchedSound>(2, sound);
        StreamRecordingSession session(std::move(sources), config, dir / "kept.mp4", QSizeF(kSize), nullptr, {}, {});
        session.start();
        sleepFor(0.5);
        if (framesArrive) {
            EXPECT_GT(RecordingFramePool::buffersAlive(), 0u);
            session.stop();
        } else {
            EXPECT_THROW(session.stop(), GlimraError);
        }
        EXPECT_EQ(RecordingFramePool::buffersAlive(), 0u);
        EXPECT_TRUE(screen.expired()) << "the grabber outlived the stop";
        EXPECT_TRUE(sound.expired()) << "the sound stream outlived the stop";
    }
}

TEST(StreamRecordingSession, StopWithoutFramesFailsAndLeavesNoFile) {
    testsupport::TempDir dir;
    const auto file = dir / "empty.mp4";
    StreamRecordingSession::Sources sources;
    sources.screen = countingScreen(true);
    StreamRecordingSession session(std::move(sources), RecordingConfig(), file, QSizeF(kSize), nullptr, {}, {});
    EXPECT_TRUE(std::filesystem::exists(RecordingWorkFile::workPathFor(file)));
    session.start();
    sleepFor(0.2);
    try {
        session.stop();
        FAIL() << "a recording without frames succeeded";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::videoWriteFailed);
        EXPECT_EQ(error.detail(), "Recording stopped before any video frames arrived.");
    }
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(StreamRecordingSession, ADroppedSessionRemovesItsUnfinishedFile) {
    testsupport::TempDir dir;
    const auto file = dir / "dropped.mp4";
    {
        StreamRecordingSession::Sources sources;
        sources.screen = countingScreen();
        StreamRecordingSession session(std::move(sources), RecordingConfig(), file, QSizeF(kSize), nullptr, {}, {});
        session.start();
        sleepFor(0.2);
    }
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

// A writer that can't write (a full disk; here the file-size limit) says so
// at once, and what reached the disk before stays for salvage.
TEST(StreamRecordingSession, AWriterFailureIsToldAtOnceAndKeepsWhatWasWritten) {
    testsupport::TempDir dir;
    const auto file = dir / "full.mp4";
    const auto work = RecordingWorkFile::workPathFor(file);
    std::promise<std::string> told;
    std::atomic<int> failures{0};
    RecordingConfig config;
    config.fps = 30;
    StreamRecordingSession::Sources sources;
    sources.screen = countingScreen();
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kSize), nullptr, {}, {},
                                   [&](const std::string& message) {
                                       if (failures++ == 0) told.set_value(message);
                                   });
    session.start();
    const auto fragments = [&] {
        const auto boxes = testsupport::mp4TopLevelBoxes(work);
        return std::count(boxes.begin(), boxes.end(), "moof");
    };
    for (int wait = 0; wait < 500 && fragments() == 0; ++wait) sleepFor(0.02);
    ASSERT_GT(fragments(), 0) << "nothing reached the disk";
    std::filesystem::copy_file(work, dir / "before.mp4");
    const auto before = platform::media::remuxToFaststartMP4(dir / "before.mp4", dir / "before-plain.mp4");
    {
        const testsupport::FileSizeLimit full(std::filesystem::file_size(work));
        auto message = told.get_future();
        ASSERT_EQ(message.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the failure was not told";
        EXPECT_NE(message.get().find("File too large"), std::string::npos);
    }
    try {
        session.stop();
        FAIL() << "a failed recording was reported finished";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::videoWriteFailed);
    }
    EXPECT_EQ(failures.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(std::filesystem::exists(work));
    const auto rescued = platform::media::remuxToFaststartMP4(work, dir / "rescued.mp4");
    EXPECT_GE(rescued.videoFrames, before.videoFrames);
}

} // namespace
