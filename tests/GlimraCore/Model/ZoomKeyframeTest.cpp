#include "GlimraCore/Model/ZoomKeyframe.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "ModelTestSupport.hpp"

using modeltest::decode;
using modeltest::encode;
using modeltest::roundTrip;

namespace {

const QUuid kID = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

TEST(ZoomKeyframe, ConstructorClampsEveryRange) {
    const ZoomKeyframe low(kID, -1, 0.1, {1.2, -0.3}, 0.5, 1000, 0.1, 0, 0.01);
    EXPECT_EQ(low.startTime, 0);
    EXPECT_EQ(low.duration, 0.2);
    EXPECT_EQ(low.focusPoint, (GlimraPoint{1, 0}));
    EXPECT_EQ(low.zoomFactor, 1);
    EXPECT_EQ(low.springStiffness, 600);
    EXPECT_EQ(low.dampingRatio, 0.45);
    EXPECT_EQ(low.easeInDuration, 0.05);
    EXPECT_EQ(low.easeOutDuration, 0.05);
    EXPECT_EQ(low.endTime(), 0.2);

    const ZoomKeyframe high(kID, 2.5, 1.5, {0.3, 0.6}, 9, 10, 3, 0.4, 0.6);
    EXPECT_EQ(high.endTime(), 4);
    EXPECT_EQ(high.zoomFactor, 4);
    EXPECT_EQ(high.springStiffness, 30);
    EXPECT_EQ(high.dampingRatio, 1.5);
    EXPECT_EQ(high.easeInDuration, 0.4);

    const double nan = std::nan("");
    const ZoomKeyframe missing(kID, nan, nan, {nan, nan}, nan, nan, nan, nan, nan);
    EXPECT_EQ(missing.startTime, 0);
    EXPECT_EQ(missing.duration, 0.2);
    EXPECT_EQ(missing.easeOutDuration, 0.05);
    EXPECT_EQ(missing.focusPoint, (GlimraPoint{0, 0}));

    ZoomKeyframe edited = high;
    edited.zoomFactor = 6;
    EXPECT_EQ(edited.zoomFactor, 6);
}

TEST(ZoomKeyframe, CodingKeepsStoredValuesAndNeedsEveryKey) {
    const ZoomKeyframe k(kID, 1.25, 2, {0.25, 0.75}, 2.2, 180, 0.85, 0.35, 0.4);
    EXPECT_EQ(roundTrip(k), k);
    EXPECT_EQ(encode(k),
              R"({"dampingRatio":0.85,"duration":2,"easeInDuration":0.35,"easeOutDuration":0.4,)"
              R"("focusPoint":[0.25,0.75],"id":"11111111-2222-4333-8444-555555555555","springStiffness":180,)"
              R"("startTime":1.25,"zoomFactor":2.2})");

    platform::JSON json = platform::JSON(k);
    json["zoomFactor"] = 6;
    EXPECT_EQ(json.get<ZoomKeyframe>().zoomFactor, 6);
    json.erase("easeOutDuration");
    EXPECT_THROW(json.get<ZoomKeyframe>(), platform::JSONError);
}

TEST(VideoEditConfig, ConstructorClampsAndTrimEndIsOptional) {
    const VideoEditConfig c(-2, 1.0, 3, true, AnnotationColor::crimson, false, VideoExportCodec::hevc, 100);
    EXPECT_EQ(c.trimStart, 0);
    EXPECT_EQ(c.trimEnd, 1.0) << "stored even before the trim start";
    EXPECT_EQ(c.playbackSpeed, 2.5);
    EXPECT_EQ(c.maxDimension, 480);
    EXPECT_EQ(VideoEditConfig(0, std::nullopt, 0.1, true, AnnotationColor::crimson, true, VideoExportCodec::h264, 480)
                  .playbackSpeed,
              0.5);
    EXPECT_EQ(VideoEditConfig(std::nan(""), std::nullopt, 1, true, AnnotationColor::crimson, true,
                              VideoExportCodec::h264, 1920)
                  .trimStart,
              0);
    EXPECT_EQ(VideoEditConfig(0, std::nullopt, 1, true, AnnotationColor::crimson, true, VideoExportCodec::h264, 1920)
                  .maxDimension,
              1920);

    const VideoEditConfig open(1.5, std::nullopt, 1.25, false, AnnotationColor::violet, true, VideoExportCodec::h264,
                               1080);
    EXPECT_EQ(encode(open).find("trimEnd"), std::string::npos);
    EXPECT_EQ(roundTrip(open), open);
    EXPECT_EQ(roundTrip(c), c);

    platform::JSON json = platform::JSON(c);
    json["trimEnd"] = nullptr;
    json["maxDimension"] = 10;
    const auto decoded = json.get<VideoEditConfig>();
    EXPECT_EQ(decoded.trimEnd, std::nullopt);
    EXPECT_EQ(decoded.maxDimension, 10);
    json["codec"] = "H264";
    EXPECT_THROW(json.get<VideoEditConfig>(), platform::JSONError);
    platform::JSON noColour = platform::JSON(c);
    noColour.erase("rippleColor");
    EXPECT_THROW(noColour.get<VideoEditConfig>(), platform::JSONError);

    EXPECT_EQ(glimra::displayName(VideoExportCodec::hevc), "HEVC H.265 (Compact)");
}

} // namespace
