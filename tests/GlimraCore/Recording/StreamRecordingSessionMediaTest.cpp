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
    session.start();
    sleepFor(0.7);
    session.setPaused(true);
    session.setPaused(true);
    system.loudFrom = platform::monotonicSeconds();   // what is heard during the pause stays out
    session.recordClick({0.5, 0.5});   // paused: not logged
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

    const auto probe = testsupport::runTool(
        "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name,channels", "-of", "csv=p=0",
                    file.string()});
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
