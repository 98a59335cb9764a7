// What each video export hands the compositor and what it proposes to name.

#include <gtest/gtest.h>

#include "GlimraViewModel/Video/VideoExportPlan.hpp"

namespace {

TEST(VideoExportPlan, TheMP4BitRateFollowsTheSizeAndTheNameTheCodec) {
    VideoEditConfig config;
    config.maxDimension = 3840;
    // 3840 and 2160 both give 14 Mbit/s and 1920 gives 8, so the step lies above 1920 and no
    // higher than 2160.
    EXPECT_EQ(glimra::video::mp4ExportOptions(config).bitRate, 14'000'000);
    config.maxDimension = 2160;
    EXPECT_EQ(glimra::video::mp4ExportOptions(config).bitRate, 14'000'000);
    config.maxDimension = 1920;
    config.codec = VideoExportCodec::hevc;
    config.trimStart = 1.5;
    config.trimEnd = 4;
    config.playbackSpeed = 2;
    const VideoExportOptions options = glimra::video::mp4ExportOptions(config);
    EXPECT_EQ(options.bitRate, 8'000'000);
    EXPECT_EQ(options.maxDimension, 1920);
    EXPECT_EQ(options.codec, VideoExportCodec::hevc);
    EXPECT_TRUE(options.includeAudio);
    // Trim and speed are handed on separately and unchanged. The range stays 1.5 to 4 in source
    // time, although its 2.5 s will last 1.25 s at double speed.
    EXPECT_EQ(options.trimStart, 1.5);
    EXPECT_EQ(options.trimEnd, 4);
    EXPECT_EQ(options.playbackSpeed, 2);

    // An HEVC file carries its codec in the name, while an H.264 one just says MP4. The number is
    // the time passed in, in seconds.
    EXPECT_EQ(glimra::video::proposedMP4Name(VideoExportCodec::hevc, 1704067200), "VeskRec-HEVC-1704067200.mp4");
    EXPECT_EQ(glimra::video::proposedMP4Name(VideoExportCodec::h264, 1704067200), "VeskRec-MP4-1704067200.mp4");
    EXPECT_EQ(glimra::video::proposedGIFName(1704067200), "VeskRec-1704067200.gif");
}

TEST(VideoExportPlan, TheQuickGIFIsShorterAndNarrower) {
    VideoEditConfig config;
    config.showClickRipples = true;
    const GIFExportOptions saved = glimra::video::gifExportOptions(config, 15, 800, false);
    EXPECT_EQ(saved.fps, 15);
    EXPECT_EQ(saved.maxWidth, 800);
    EXPECT_EQ(saved.maxFrames, 260);
    EXPECT_EQ(saved.loopCount, 0);
    EXPECT_TRUE(saved.showClickRipples);
    // Same input, but the last argument asks for the quick form: the width of 800 is lowered to
    // 720 and the frame cap drops from 260 to 200. 720 is an upper limit, so the 500 below stays
    // 500.
    const GIFExportOptions quick = glimra::video::gifExportOptions(config, 15, 800, true);
    EXPECT_EQ(quick.maxWidth, 720);
    EXPECT_EQ(quick.maxFrames, 200);
    EXPECT_EQ(glimra::video::gifExportOptions(config, 15, 500, true).maxWidth, 500);
}

} // namespace
