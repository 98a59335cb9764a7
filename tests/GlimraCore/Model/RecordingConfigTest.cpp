#include "GlimraCore/Model/RecordingConfig.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "GlimraCore/Model/RecordingTarget.hpp"
#include "ModelTestSupport.hpp"

using modeltest::decode;
using modeltest::roundTrip;

namespace {

RecordingConfig config(std::int64_t fps, double scale, std::int64_t countdown,
                       WebcamPiPStyle pip = WebcamPiPStyle(true, WebcamPiPPosition::topLeft, 0.2, true, false)) {
    return RecordingConfig(fps, true, false, scale, true, countdown, true, false, pip, true);
}

TEST(RecordingConfig, ConstructorsClampTheirRanges) {
    struct Row {
        std::int64_t fps;
        double scale;
        std::int64_t countdown;
        std::int64_t wantFps;
        double wantScale;
        std::int64_t wantCountdown;
    };
    const Row rows[] = {
        {30, 1, 3, 30, 1, 3},     {5, 0.25, -1, 15, 0.5, 0}, {120, 3, 12, 60, 2, 10},
        {15, 0.5, 0, 15, 0.5, 0}, {60, 2, 10, 60, 2, 10},    {14, std::nan(""), 11, 15, 0.5, 10},
    };
    for (const auto& r : rows) {
        const RecordingConfig c = config(r.fps, r.scale, r.countdown);
        EXPECT_EQ(c.fps, r.wantFps) << r.fps;
        EXPECT_EQ(c.resolutionScale, r.wantScale) << r.scale;
        EXPECT_EQ(c.countdownSeconds, r.wantCountdown) << r.countdown;
    }
    EXPECT_EQ(WebcamPiPStyle(true, WebcamPiPPosition::topLeft, 0.05, true, false).sizeFraction, 0.12);
    EXPECT_EQ(WebcamPiPStyle(true, WebcamPiPPosition::topLeft, 0.5, true, false).sizeFraction, 0.35);
    EXPECT_EQ(WebcamPiPStyle(true, WebcamPiPPosition::topLeft, 0.2, true, false).sizeFraction, 0.2);

    WebcamPiPStyle loose;
    loose.sizeFraction = 0.9;
    EXPECT_EQ(config(30, 1, 0, loose).webcamPiP.sizeFraction, 0.9) << "the style is stored as given";
}

TEST(RecordingConfig, DecodingNeedsEveryKeyAndKeepsStoredValues) {
    const RecordingConfig original = config(30, 1.5, 3);
    EXPECT_EQ(roundTrip(original), original);

    platform::JSON json = platform::JSON(original);
    EXPECT_EQ(json["webcamPiP"]["position"], "topLeft");
    json["fps"] = 240;
    json["webcamPiP"]["sizeFraction"] = 0.9;
    const auto decoded = json.get<RecordingConfig>();
    EXPECT_EQ(decoded.fps, 240);
    EXPECT_EQ(decoded.webcamPiP.sizeFraction, 0.9);

    for (const char* key : {"fps", "captureSystemAudio", "captureMicrophone", "resolutionScale", "showsCursor",
                            "countdownSeconds", "recordClickRipples", "recordKeystrokes", "webcamPiP", "useHEVC"}) {
        platform::JSON missing = platform::JSON(original);
        missing.erase(key);
        EXPECT_THROW(missing.get<RecordingConfig>(), platform::JSONError) << key;
    }
    platform::JSON centre = platform::JSON(original);
    centre["webcamPiP"]["position"] = "center";
    EXPECT_THROW(centre.get<RecordingConfig>(), platform::JSONError);
    platform::JSON noMirror = platform::JSON(original);
    noMirror["webcamPiP"].erase("mirrorHorizontally");
    EXPECT_THROW(noMirror.get<RecordingConfig>(), platform::JSONError);
    platform::JSON fractionalFps = platform::JSON(original);
    fractionalFps["fps"] = 29.97;
    EXPECT_THROW(fractionalFps.get<RecordingConfig>(), platform::JSONError);
}

TEST(RecordingTarget, ComparesCaseAndPayload) {
    EXPECT_NE(RecordingTarget::display(), RecordingTarget::display(0));
    EXPECT_EQ(RecordingTarget::display(2), RecordingTarget::display(2));
    EXPECT_NE(RecordingTarget::region({0, 0, 100, 100}, 1), RecordingTarget::region({0, 0, 100, 100}, 2));
    EXPECT_EQ(RecordingTarget::region({0, 0, 100, 100}, 1), RecordingTarget::region({100, 100, -100, -100}, 1));
    EXPECT_NE(RecordingTarget::window(7), RecordingTarget::display(7));
    EXPECT_EQ(glimra::title(WebcamPiPPosition::bottomLeft, VeskLanguage::tr), "Sol Alt");
}

} // namespace
