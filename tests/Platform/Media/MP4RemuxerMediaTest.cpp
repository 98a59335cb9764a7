// Fragmented MP4 writing and the remux that turns it (whole or cut off by a
// killed writer) into a plain file playable from its start.

#include "Platform/Media/MP4Remuxer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Media/MP4Writer.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

constexpr double kFps = 30;
constexpr int kFrames = 90;
constexpr std::size_t kAudioChunk = 480; // 10 ms at 48 kHz

// Three seconds of changing frames and a stereo tone, as a recording writes them.
void writeClip(const std::filesystem::path& file, bool fragmented) {
    MP4WriterSettings settings;
    settings.size = QSize(320, 240);
    settings.frameRate = kFps;
    settings.audio = true;
    settings.preset = "superfast";
    settings.fragmented = fragmented;
    MP4Writer writer(file, settings);
    std::vector<float> tone(kAudioChunk * 2);
    std::size_t sample = 0;
    for (int i = 0; i < kFrames; ++i) {
        QImage frame(settings.size, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor::fromHsv(i * 4 % 360, 200, 220));
        writer.writeVideoFrame(frame, i / kFps);
        // 1/30 s of audio per frame: 1600 samples, in 10 ms chunks.
        while (double(sample) / 48000 < (i + 1) / kFps) {
            for (std::size_t s = 0; s < kAudioChunk; ++s)
                tone[2 * s] = tone[2 * s + 1] = 0.3f * std::sin(2 * M_PI * 440 * double(sample + s) / 48000);
            writer.writeAudio(tone.data(), kAudioChunk, double(sample) / 48000);
            sample += kAudioChunk;
        }
    }
    writer.finish();
}

std::string probe(const std::filesystem::path& file, const std::string& stream, const std::string& entries) {
    const auto result = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                         entries, "-of", "csv=p=0", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

std::size_t lines(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += !line.empty();
    return count;
}

bool plainLayout(const std::vector<std::string>& boxes) {
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    return moov != boxes.end() && mdat != boxes.end() && moov < mdat &&
           std::find(boxes.begin(), boxes.end(), "moof") == boxes.end();
}

} // namespace

TEST(MP4Remuxer, AFragmentedFileBecomesThePlainFileItsWriterWouldHaveMade) {
    testsupport::TempDir dir;
    writeClip(dir / "plain.mp4", false);
    writeClip(dir / "fragments.mp4", true);
    const auto fragments = testsupport::mp4TopLevelBoxes(dir / "fragments.mp4");
    EXPECT_GE(std::count(fragments.begin(), fragments.end(), "moof"), 3) << "about one fragment a second";

    const RemuxedMP4 made = remuxToFaststartMP4(dir / "fragments.mp4", dir / "made.mp4");
    EXPECT_EQ(made.videoFrames, kFrames);
    EXPECT_EQ(made.videoSize, QSize(320, 240));
    EXPECT_NEAR(made.durationSeconds, (kFrames - 1) / kFps, 0.01);
    EXPECT_TRUE(plainLayout(testsupport::mp4TopLevelBoxes(dir / "made.mp4")))
        << testing::PrintToString(testsupport::mp4TopLevelBoxes(dir / "made.mp4"));
    EXPECT_EQ(testsupport::decodeErrors(dir / "made.mp4"), "");

    // Frame times, and where each track starts and ends (B-frame delay, AAC
    // priming, the last frame's length), as in the file written plainly.
    EXPECT_EQ(probe(dir / "made.mp4", "v", "packet=pts_time,duration_time"),
              probe(dir / "plain.mp4", "v", "packet=pts_time,duration_time"));
    EXPECT_EQ(probe(dir / "made.mp4", "v", "stream=start_time,duration"),
              probe(dir / "plain.mp4", "v", "stream=start_time,duration"));
    EXPECT_EQ(probe(dir / "made.mp4", "a", "stream=start_time"), probe(dir / "plain.mp4", "a", "stream=start_time"));
    EXPECT_NEAR(std::stod(probe(dir / "made.mp4", "a", "stream=duration")),
                std::stod(probe(dir / "plain.mp4", "a", "stream=duration")), 0.025);
}

TEST(MP4Remuxer, AFileCutOffAnywhereKeepsEveryWholeFrameBeforeTheCut) {
    testsupport::TempDir dir;
    writeClip(dir / "fragments.mp4", true);
    const auto whole = std::filesystem::file_size(dir / "fragments.mp4");
    std::ifstream in(dir / "fragments.mp4", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});

    std::vector<std::int64_t> kept;
    for (const double fraction : {0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(fraction);
        const auto cut = dir / "cut.mp4";
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, std::size_t(double(whole) * fraction));
        const RemuxedMP4 made = remuxToFaststartMP4(cut, dir / "made.mp4");
        kept.push_back(made.videoFrames);
        EXPECT_GT(made.videoFrames, 0);
        EXPECT_EQ(lines(probe(dir / "made.mp4", "v", "packet=pts_time")), std::size_t(made.videoFrames));
        EXPECT_TRUE(plainLayout(testsupport::mp4TopLevelBoxes(dir / "made.mp4")));
        EXPECT_EQ(testsupport::decodeErrors(dir / "made.mp4"), "") << "a part-written sample was kept";
    }
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << testing::PrintToString(kept);
    EXPECT_LT(kept.front(), kept.back());
    EXPECT_LT(kept.front(), kFrames);

    // Cut before the first fragment closed: nothing to make, nothing left.
    std::ofstream(dir / "header.mp4", std::ios::binary) << bytes.substr(0, 64);
    EXPECT_THROW(remuxToFaststartMP4(dir / "header.mp4", dir / "nothing.mp4"), NothingToRemuxError);
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.mp4"));
}
