/*
 * Makes short clips on the spot and checks which frame a video's thumbnail is taken from, its
 * size, and when none is given. The caches have no disk folder, so a first load has to decode the
 * clip. Colours are compared with wide margins because the H.264 clips are lossy.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "GlimraCore/History/CaptureThumbnailCache.hpp"
#include "support/MediaTools.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Red for `redSeconds`, then blue, 320×240 at 30 fps, H.264.
bool makeRedThenBlueClip(const std::filesystem::path& file, const std::string& redSeconds,
                         const std::string& blueSeconds) {
    // The two sources are joined end to end, so the change from red to blue comes exactly at
    // redSeconds.
    return testsupport::makeClip(file, {"-f", "lavfi", "-i", "color=c=red:s=320x240:r=30:d=" + redSeconds, "-f",
                                        "lavfi", "-i", "color=c=blue:s=320x240:r=30:d=" + blueSeconds,
                                        "-filter_complex", "[0:v][1:v]concat=n=2:v=1[v]", "-map", "[v]", "-c:v",
                                        "libx264", "-pix_fmt", "yuv420p"});
}

} // namespace

TEST(CaptureThumbnailCacheMedia, VideoGivesItsFrameAtAFifthOfASecond) {
    testsupport::TempDir dir;
    const auto clip = dir / "recording.mp4";
    // At 30 fps, 0.2 s is six red frames, 0 to 5, and frame 6 at 0.2 s is the first blue one. A
    // frame taken any earlier would be red.
    ASSERT_TRUE(makeRedThenBlueClip(clip, "0.2", "0.8"));
    CaptureThumbnailCache cache;

    const auto thumbnail = cache.loadThumbnail(clip, CaptureMediaKind::video, 100);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(100, 75));
    const QColor centre = thumbnail->pixelColor(50, 37);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);
    EXPECT_TRUE(cache.cachedThumbnail(clip, 100));
    // A request for 32 is raised to 64 on the longer side, and 64 × 240 / 320 is 48.
    EXPECT_EQ(cache.loadThumbnail(clip, CaptureMediaKind::video, 32)->size(), QSize(64, 48));
}

TEST(CaptureThumbnailCacheMedia, ClipShorterThanAFifthOfASecondGivesItsFirstFrame) {
    testsupport::TempDir dir;
    const auto clip = dir / "short.mp4";
    // The whole clip lasts about 0.12 s, so there is no frame at 0.2 s to take.
    ASSERT_TRUE(makeRedThenBlueClip(clip, "0.06", "0.06"));
    CaptureThumbnailCache cache;

    const auto thumbnail = cache.loadThumbnail(clip, CaptureMediaKind::video, 440);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(320, 240));
    const QColor centre = thumbnail->pixelColor(160, 120);
    // Red shows that the fallback is the first frame, since the last one is blue.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
}

// A recording whose Motion JPEG frame has too many scans gives no thumbnail;
// one of an ordinary frame does.
TEST(CaptureThumbnailCacheMedia, AMotionJPEGFrameOfTooManyScansGivesNoThumbnail) {
    testsupport::TempDir dir;
    const QSize size(64, 48);
    const std::string ordinary = testsupport::progressiveJPEG(size);
    std::ofstream(dir / "ordinary.jpg", std::ios::binary) << ordinary;
    std::ofstream(dir / "many.jpg", std::ios::binary) << testsupport::withScans(ordinary, 600);
    for (const char* name : {"ordinary", "many"}) {
        const std::string jpeg = (dir / (std::string(name) + ".jpg")).string();
        // The stream is copied because encoding it again would write new JPEG data without the
        // extra scans.
        ASSERT_TRUE(
            testsupport::makeClip(dir / (std::string(name) + ".mp4"), {"-f", "image2", "-i", jpeg, "-c:v", "copy"}));
    }
    CaptureThumbnailCache cache;
    // The ordinary clip is made the same way, so the refusal of the other cannot be blamed on the
    // container or the codec.
    EXPECT_TRUE(cache.loadThumbnail(dir / "ordinary.mp4", CaptureMediaKind::video, 100));
    EXPECT_FALSE(cache.loadThumbnail(dir / "many.mp4", CaptureMediaKind::video, 100));
}
