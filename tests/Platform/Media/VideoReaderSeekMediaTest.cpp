// Seeks of the video reader on a clip with B-frames whose frames carry their
// own number as their grey level (frame n of 10 fps has luma 16 + 3n): the
// frame on screen at a time, the next frame at or after it, and the frames
// that follow, seek after seek on one reader.

#include <cmath>

#include <gtest/gtest.h>

#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using platform::media::VideoReader;

namespace {

constexpr double kFPS = 10;
constexpr int kFrames = 60;

int frameNumber(const platform::media::DecodedVideoFrame& frame) {
    const QImage image = frame.toImage();
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return int(std::lround(centre.green() * 219.0 / 255.0 / 3.0));
}

class VideoReaderSeekTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        // Key frames 2 s apart and runs of three B-frames, the middle one a
        // reference for the others (IBBBP…).
        testsupport::makeClip(*dir_ / "numbered.mp4",
                              {"-f", "lavfi", "-i", "nullsrc=s=64x48:r=10:d=6,geq=lum='16+N*3':cb=128:cr=128", "-c:v",
                               "libx264", "-qp", "4", "-g", "20", "-x264-params", "b-adapt=0:bframes=3", "-pix_fmt",
                               "yuv420p"});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path clip() { return *dir_ / "numbered.mp4"; }

    static inline testsupport::TempDir* dir_ = nullptr;
};

TEST_F(VideoReaderSeekTest, TheFrameOnScreenAtEveryTimeThenTheOnesAfterIt) {
    VideoReader reader(clip());
    // Forward and backward over the whole clip, across key frames and between frames.
    for (const double step : {0.07, -0.13}) {
        for (double t = step > 0 ? 0 : 6.3; t >= 0 && t <= 6.3; t += step) {
            const int shown = std::min(int(std::floor(t * kFPS + 1e-9)), kFrames - 1);
            reader.seekToShownFrame(t);
            const auto frame = reader.nextDecoded();
            ASSERT_TRUE(frame) << t;
            EXPECT_EQ(frameNumber(*frame), shown) << t;
            EXPECT_NEAR(frame->timeSeconds(), shown / kFPS, 1e-6) << t;
            for (int after = shown + 1; after < std::min(shown + 4, kFrames); ++after) {
                const auto next = reader.nextDecoded();
                ASSERT_TRUE(next) << t;
                EXPECT_EQ(frameNumber(*next), after) << t;
            }
        }
    }
}

TEST_F(VideoReaderSeekTest, APlainSeekGivesTheFirstFrameAtOrAfterTheTime) {
    VideoReader reader(clip());
    for (double t = 0.03; t < 5.9; t += 0.37) {
        reader.seek(t);
        const auto frame = reader.nextDecoded();
        ASSERT_TRUE(frame) << t;
        EXPECT_EQ(frameNumber(*frame), int(std::ceil(t * kFPS - 1e-9))) << t;
    }
    reader.seek(2.0);
    int expected = 20;
    while (const auto frame = reader.nextDecoded()) EXPECT_EQ(frameNumber(*frame), expected++);
    EXPECT_EQ(expected, kFrames) << "every frame to the end";
}

} // namespace
