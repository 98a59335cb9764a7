/*
 * Runs the readers and the MP4 writer on real files. Clips generated in a temporary directory are
 * decoded and checked for frame count, times, size, rotation and sound; files made by MP4Writer
 * are read back through VideoReader, so these tests depend on both sides. A writer gets its frames
 * and sound, then finish, and only then is its file opened. Input that is cut short, lacks video,
 * has too many scans or asks for an odd size must end in a MediaError, not in a quiet end of the
 * stream.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/MP4Writer.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

// Two generated inputs, picture and sound, limited together to 2 s: 60 frames at 30 fps. The sound
// is at 44.1 kHz, so reading it at another rate needs resampling, and faststart puts the index in
// front, which the cut-file test relies on.
const std::vector<std::string> kToneClip = {"-f",        "lavfi",     "-i",   "testsrc=size=320x240:rate=30",
                                            "-f",        "lavfi",     "-i",   "sine=frequency=440:sample_rate=44100",
                                            "-t",        "2",         "-c:v", "libx264",
                                            "-pix_fmt",  "yuv420p",   "-c:a", "aac",
                                            "-movflags", "+faststart"};

QImage solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(VideoReader, DecodesEveryFrameWithTimesAndAudioInfo) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "tone.mp4", kToneClip));
    VideoReader reader(dir / "tone.mp4");
    EXPECT_EQ(reader.info().size, QSize(320, 240));
    EXPECT_NEAR(reader.info().frameRate, 30.0, 0.01);
    EXPECT_NEAR(reader.info().durationSeconds, 2.0, 0.1);
    EXPECT_TRUE(reader.info().hasAudio);
    int frames = 0;
    // Below zero, so that a first frame at time 0 also counts as later than the last one.
    double last = -1;
    while (auto frame = reader.next()) {
        EXPECT_GT(frame->timeSeconds, last);
        EXPECT_EQ(frame->image.format(), QImage::Format_RGBA8888_Premultiplied);
        last = frame->timeSeconds;
        ++frames;
    }
    EXPECT_EQ(frames, 60);

    // The reader has run to its end by now, so this also shows that a seek brings it back. Frames
    // lie 0.033 s apart, so a tolerance of 0.001 admits the frame at 1.0 s and neither neighbour.
    reader.seek(1.0);
    const auto afterSeek = reader.next();
    ASSERT_TRUE(afterSeek);
    EXPECT_NEAR(afterSeek->timeSeconds, 1.0, 0.001);
}

TEST(VideoReader, AppliesTheDisplayRotationLikeTheFfmpegTool) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "plain.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t",
                                                          "0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(testsupport::makeClip(
        dir / "rotated.mp4", {"-i", (dir / "plain.mp4").string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"}));
    // The tool rotates on decode by default; its first frame is the reference.
    ASSERT_TRUE(testsupport::makeClip(dir / "reference.png", {"-i", (dir / "rotated.mp4").string(), "-frames:v", "1"}));
    const QImage reference = QImage(QString::fromStdString((dir / "reference.png").string()))
                                 .convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    VideoReader reader(dir / "rotated.mp4");
    // Accepts 90 as well as 270, as conventions differ on the direction; -90 would fail, since its
    // remainder is -90. Which way the picture is really turned is settled by the comparison below.
    EXPECT_EQ(reader.info().rotationDegrees % 180, 90);
    EXPECT_EQ(reader.info().size, QSize(240, 320));
    const auto frame = reader.next();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->image.size(), reference.size());
    double difference = 0;
    // Every fourth pixel in both directions is enough: 60 x 80 samples of the 240x320 picture, the
    // same count the mean is divided by.
    for (int y = 0; y < reference.height(); y += 4)
        for (int x = 0; x < reference.width(); x += 4) {
            const QRgb a = frame->image.pixel(x, y), b = reference.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    const double perChannel = difference / (3.0 * (reference.width() / 4) * (reference.height() / 4));
    EXPECT_LT(perChannel, 12.0) << "the picture is turned the same way";
}

TEST(VideoReader, ADamagedFileFailsInsteadOfEndingEarly) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "whole.mp4", kToneClip));
    std::ifstream in(dir / "whole.mp4", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The temporary stream is closed at the end of this statement, so the shortened file is
    // complete on disk before the reader opens it.
    std::ofstream(dir / "cut.mp4", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 6 / 10));
    // An empty result from next would look like an ordinary end, and a caller would take the first
    // part for the whole clip. The exception may come from opening or from any read.
    EXPECT_THROW(
        {
            VideoReader reader(dir / "cut.mp4");
            while (reader.next()) {
            }
        },
        MediaError);
}

TEST(VideoReader, RefusesFilesWithoutVideo) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "audio.m4a", {"-f", "lavfi", "-i", "sine", "-t", "0.5"}));
    // Both refusals must come from the constructor: the first file is readable but has only sound,
    // the second does not exist.
    EXPECT_THROW(VideoReader(dir / "audio.m4a"), MediaError);
    EXPECT_THROW(VideoReader(dir / "missing.mp4"), MediaError);
}

TEST(AudioReader, DecodesToStereo48k) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "tone.mp4", kToneClip));
    AudioReader reader(dir / "tone.mp4");
    ASSERT_TRUE(reader.hasAudio());
    std::size_t frames = 0;
    float peak = 0;
    while (auto chunk = reader.next()) {
        frames += chunk->frameCount();
        for (float s : chunk->samples) peak = std::max(peak, std::fabs(s));
    }
    // The allowance of 0.05 s covers AAC's blocks of 1024 samples, about 0.023 s each at 44.1 kHz.
    // Sound passed on without resampling would count as 88200 / 48000 = 1.84 s and fail.
    EXPECT_NEAR(static_cast<double>(frames) / AudioReader::kSampleRate, 2.0, 0.05);
    // Rules out silence of the right length.
    EXPECT_GT(peak, 0.05f);
}

// What the writer is asked for, and the codec name and MP4 sample tag the reader must then report.
struct WriterCase {
    VideoCodec codec;
    const char* name;
    const char* tag;
};

TEST(MP4Writer, WritesH264HighAndHEVCTaggedHvc1WithAudio) {
    const WriterCase cases[] = {{VideoCodec::h264, "h264", "avc1"}, {VideoCodec::hevc, "hevc", "hvc1"}};
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const auto file = dir / "out.mp4";
        {
            // The inner scope ends the writer's life before the file is probed.
            MP4Writer writer(
                file,
                {.size = QSize(320, 180), .codec = c.codec, .bitRate = 1'000'000, .frameRate = 30, .audio = true});
            // One second of interleaved stereo: 96000 floats, but 48000 frames, which is the count
            // writeAudio takes.
            std::vector<float> tone(48000 * 2);
            for (std::size_t i = 0; i < 48000; ++i)
                tone[2 * i] = tone[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 48000);
            for (int i = 0; i < 30; ++i)
                EXPECT_TRUE(writer.writeVideoFrame(solid(QSize(320, 180), qRgb(i * 8, 100, 200)), i / 30.0));
            // 29 / 30.0 is the time of the frame written last, so it is refused through the return
            // value, without an exception, and the count stays at 30.
            EXPECT_FALSE(writer.writeVideoFrame(solid(QSize(320, 180), qRgb(0, 0, 0)), 29 / 30.0))
                << "a frame that does not move the clock forward is dropped";
            writer.writeAudio(tone.data(), 48000, 0.0);
            writer.finish();
            EXPECT_EQ(writer.videoFramesWritten(), 30);
        }
        VideoReader probe(file);
        EXPECT_EQ(probe.info().codecName, c.name);
        EXPECT_EQ(probe.info().codecTag, c.tag);
        EXPECT_EQ(probe.info().size, QSize(320, 180));
        EXPECT_TRUE(probe.info().hasAudio);
        // Profile numbers belong to their codec: 100 means High in H.264 only, so HEVC is left
        // out.
        if (c.codec == VideoCodec::h264) {
            EXPECT_EQ(probe.info().profile, 100) << "High profile";
        }
        int frames = 0;
        while (probe.next()) ++frames;
        // Reading all 30 back shows that finish also wrote the frames the encoder was still
        // holding.
        EXPECT_EQ(frames, 30) << c.name;
    }
}

TEST(MP4Writer, EveryFrameOfAnUnevenRunIsShown) {
    // A recording's frames: on a 30 fps grid with ticks skipped now and then.
    struct Case {
        const char* preset;
        std::vector<int> ticks;
    };
    // A run with ticks 9 to 17 missing, a run whose last frame comes 24 ticks after the one
    // before, and a single frame. Frames held back by the encoder at the end of the stream are
    // what such runs put to the test.
    const Case cases[] = {
        {"superfast",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
        {"veryfast", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 40}},
        {"veryfast", {0}},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const auto file = dir / "uneven.mp4";
        {
            MP4Writer writer(file, {.size = QSize(160, 120), .frameRate = 30, .preset = c.preset});
            // Neighbouring ticks get different colours; the remainder keeps the channel in range,
            // as tick 40 gives 280 % 256 = 24.
            for (const int tick : c.ticks)
                ASSERT_TRUE(writer.writeVideoFrame(solid(QSize(160, 120), qRgb(tick * 7 % 256, 90, 160)), tick / 30.0));
            writer.finish();
        }
        VideoReader reader(file);
        std::vector<double> times;
        while (const auto frame = reader.next()) times.push_back(frame->timeSeconds);
        // Must stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ(times.size(), c.ticks.size()) << c.preset << ", " << c.ticks.size() << " frames";
        // Times have to survive the gaps: tick 40 must come back at 1.333 s, not at 17 / 30 s as
        // its place in the run would suggest.
        EXPECT_NEAR(times.back(), c.ticks.back() / 30.0, 1e-3) << c.preset;
    }
}

TEST(MP4Writer, FillsAudioGapsAndDropsOverlaps) {
    testsupport::TempDir dir;
    MP4Writer writer(dir / "gap.mp4", {.size = QSize(64, 64), .audio = true});
    // 24000 stereo frames, half a second at 48 kHz.
    std::vector<float> half(24000 * 2, 0.25f);
    writer.writeAudio(half.data(), 24000, 0.0); // 0 ... 0.5 s
    writer.writeAudio(half.data(), 24000, 1.0); // gap of 0.5 s filled with silence
    EXPECT_NEAR(writer.audioSecondsWritten(), 1.5, 0.001);
    // Covers 1.25 to 1.75 s while 1.5 s are already written: the first 12000 frames are dropped
    // and the other 12000 appended.
    writer.writeAudio(half.data(), 24000, 1.25); // half overlaps what is written
    EXPECT_NEAR(writer.audioSecondsWritten(), 1.75, 0.001);
    writer.writeVideoFrame(solid(QSize(64, 64), qRgb(1, 2, 3)), 0);
    writer.finish();
}

// Written through the descriptor alone: the file is renamed before a frame is
// written, and the writer still puts its index in front of the frames (it
// reads back through the descriptor, never by a name).
TEST(MP4Writer, WritesThroughADescriptorWithTheIndexFirst) {
    testsupport::TempDir dir;
    // Opened for reading too, because the writer reads back what it wrote when it moves the index
    // to the front.
    const int fd = ::open((dir / "made.mp4").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        MP4Writer writer(fd, {.size = QSize(64, 48), .frameRate = 10});
        // From here on the old name leads nowhere; a writer that opened it again would fail or
        // create a second file, which the exists check below would find.
        std::filesystem::rename(dir / "made.mp4", dir / "moved.mp4");
        for (int i = 0; i < 5; ++i) writer.writeVideoFrame(solid(QSize(64, 48), qRgb(i * 40, 90, 160)), i / 10.0);
        writer.finish();
    }
    // Asked after the writer is destroyed: a closed descriptor would give -1 here.
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC) << "the caller's descriptor stays open";
    ::close(fd);
    EXPECT_FALSE(std::filesystem::exists(dir / "made.mp4"));
    const auto boxes = testsupport::mp4TopLevelBoxes(dir / "moved.mp4");
    // Position of a box in file order. A box that is not there gets boxes.size(), so a file
    // without moov fails the comparison.
    const auto at = [&](const char* box) { return std::find(boxes.begin(), boxes.end(), box) - boxes.begin(); };
    EXPECT_LT(at("moov"), at("mdat")) << testing::PrintToString(boxes);
    EXPECT_EQ(testsupport::decodeErrors(dir / "moved.mp4"), "");
    VideoReader reader(dir / "moved.mp4");
    int frames = 0;
    while (reader.next()) ++frames;
    EXPECT_EQ(frames, 5);
}

// A Motion JPEG frame of too many scans never reaches the decoder, not even
// while the file's stream information is read; an ordinary one decodes.
TEST(VideoReader, RefusesAMotionJPEGFrameOfTooManyScans) {
    testsupport::TempDir dir;
    ASSERT_TRUE(
        testsupport::makeClip(dir / "frame.jpg", {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1"}));
    // Stream copy puts the JPEG into the MP4 as it is; encoding it again would replace the scans
    // this test is about.
    ASSERT_TRUE(testsupport::makeClip(dir / "ordinary.mp4",
                                      {"-f", "image2", "-i", (dir / "frame.jpg").string(), "-c:v", "copy"}));
    EXPECT_TRUE(VideoReader(dir / "ordinary.mp4").next());

    std::ifstream in(dir / "frame.jpg", std::ios::binary);
    const std::string jpeg{std::istreambuf_iterator<char>(in), {}};
    // The frame's last scan repeated, as a hostile file is made.
    const std::size_t lastScan = jpeg.rfind("\xFF\xDA");
    // FF DA starts a scan and FF D9 ends the image. Within scan data an FF byte is followed by 00
    // or a restart marker, so neither search can stop in the middle of compressed data.
    const std::size_t end = jpeg.rfind("\xFF\xD9");
    ASSERT_NE(lastScan, std::string::npos);
    std::string many = jpeg.substr(0, end);
    // Each round adds a complete scan, header and data, ahead of the end marker, so the frame
    // remains well-formed JPEG apart from its 600 extra scans.
    for (int i = 0; i < 600; ++i) many += jpeg.substr(lastScan, end - lastScan);
    std::ofstream(dir / "many.jpg", std::ios::binary) << many << jpeg.substr(end);
    ASSERT_TRUE(
        testsupport::makeClip(dir / "many.mp4", {"-f", "image2", "-i", (dir / "many.jpg").string(), "-c:v", "copy"}));
    // Opening and reading stand in one expression, so a refusal at either step passes.
    EXPECT_THROW(VideoReader(dir / "many.mp4").next(), MediaError);
}

TEST(MP4Writer, RefusesOddSizes) {
    testsupport::TempDir dir;
    // H.264 High stores chroma at half width and height, and 321 has no whole half. The height is
    // even, so the width alone must be enough for the constructor to refuse.
    EXPECT_THROW(MP4Writer(dir / "odd.mp4", {.size = QSize(321, 180)}), MediaError);
}
