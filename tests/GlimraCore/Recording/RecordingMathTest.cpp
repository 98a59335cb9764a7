// The pure parts of a recording: audio meter levels, the video track's size
// and bit rate, and where the webcam bubble goes.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Recording/AudioLevel.hpp"
#include "GlimraCore/Recording/RecordingVideoFormat.hpp"
#include "GlimraCore/Recording/WebcamBubble.hpp"

namespace {

// The expected values follow (dB + 50) / 50, limited to 0 and 1: -20 dBFS gives 30/50 = 0.6, while
// -60 dBFS would give -0.2 and ends at 0.
TEST(AudioLevel, MapsLoudnessOntoTheMeter) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        float expected;
    };
    std::vector<float> alternating(4096);
    // Alternating +1 and -1 has a root mean square of 1, which is 0 dBFS and the top of the meter.
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? -1.0f : 1.0f;
    const Case cases[] = {
        {"silence", std::vector<float>(4096, 0.0f), 0.0f},
        {"full scale", alternating, 1.0f},
        {"-20 dBFS", std::vector<float>(4096, 0.1f), 0.6f},
        {"-60 dBFS is below the meter", std::vector<float>(4096, 0.001f), 0.0f},
        {"too short to measure", std::vector<float>{}, 0.0f},
        {"not a number is skipped", {NAN, 0.1f, NAN, 0.1f}, 0.6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(glimra::recording::computeNormalizedAudioLevel(c.samples.data(), c.samples.size()), c.expected,
                    1e-4)
            << c.name;

    // 16384 is half of the 16-bit range, so integer samples must be scaled before they are
    // measured; the level comes to about 0.88.
    const std::vector<std::int16_t> half(2048, 16384); // -6 dBFS
    EXPECT_NEAR(glimra::recording::computeNormalizedAudioLevel(half.data(), half.size()),
                (20 * std::log10(0.5) + 50) / 50, 1e-4);
}

TEST(RecordingVideoFormat, EvenSizeAndBitRateFloor) {
    struct Case {
        QSizeF natural;
        bool hevc;
        QSize size;
        std::int64_t bitRate;
    };
    // The rates match 4 bits per pixel for H.264 and 3 for HEVC, with a floor of 3,500,000: 1280 *
    // 720 * 4 = 3,686,400, but times 3 it is 2,764,800 and the floor applies. Sizes go down to an
    // even number, 1279.6 to 1278, and a side that is too small or not a number becomes 2.
    const Case cases[] = {
        {{1280, 720}, false, {1280, 720}, 3'686'400},   {{1280, 720}, true, {1280, 720}, 3'500'000},
        {{1279.6, 721}, false, {1278, 720}, 3'680'640}, {{1920, 1080}, true, {1920, 1080}, 6'220'800},
        {{1, 0.5}, false, {2, 2}, 3'500'000},           {{NAN, 100}, false, {2, 100}, 3'500'000},
    };
    for (const auto& c : cases) {
        const auto format = RecordingVideoFormat::make(c.natural, c.hevc);
        EXPECT_EQ(format.size, c.size) << c.natural.width() << "x" << c.natural.height();
        EXPECT_EQ(format.bitRate, c.bitRate) << c.natural.width() << "x" << c.natural.height();
        EXPECT_EQ(format.codec, c.hevc ? platform::media::VideoCodec::hevc : platform::media::VideoCodec::h264);
    }
}

TEST(WebcamBubbleLayout, SizeMarginAndCorner) {
    struct Case {
        QSize video;
        WebcamPiPPosition position;
        double fraction;
        bool circular;
        QRect rect;
        double radius;
    };
    using P = WebcamPiPPosition;
    // The side is the fraction of the video's height: 0.2 * 1080 = 216, and with a margin of 30
    // the right-hand box starts at 1920 - 216 - 30 = 1674. In the last row 0.12 * 300 = 36 is
    // raised to 96. The radius is half the side for a circle, otherwise 0.18 of it.
    const Case cases[] = {
        {{1920, 1080}, P::bottomRight, 0.2, true, {1674, 834, 216, 216}, 108},
        {{1920, 1080}, P::topLeft, 0.2, false, {30, 30, 216, 216}, 216 * 0.18},
        {{1920, 1080}, P::topRight, 0.35, true, {1489, 53, 378, 378}, 189},
        {{400, 300}, P::bottomLeft, 0.12, true, {20, 184, 96, 96}, 48},
    };
    for (const auto& c : cases) {
        const auto layout =
            WebcamBubbleLayout::make(c.video, WebcamPiPStyle(true, c.position, c.fraction, c.circular, false));
        EXPECT_EQ(layout.rect, c.rect) << c.video.width() << " " << c.fraction;
        EXPECT_DOUBLE_EQ(layout.cornerRadius, c.radius) << c.video.width() << " " << c.fraction;
    }
}

TEST(WebcamBubble, DrawsTheCentredSquareMirroredWhenAsked) {
    // Camera: left half red, right half blue, 40 px black bars above and below the square.
    QImage camera(200, 120, QImage::Format_RGBA8888_Premultiplied);
    camera.fill(Qt::black);
    // The colours fill the centred 120 px square; black in a sample would mean the crop had
    // reached the sides.
    for (int y = 0; y < 120; ++y)
        for (int x = 40; x < 160; ++x) camera.setPixelColor(x, y, x < 100 ? Qt::red : Qt::blue);
    for (const bool mirrored : {false, true}) {
        QImage frame(400, 300, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(Qt::white);
        const WebcamPiPStyle style(true, WebcamPiPPosition::topLeft, 0.12, false, mirrored);
        glimra::recording::compositeWebcamBubble(frame, camera, style);
        const QRect rect = WebcamBubbleLayout::make(frame.size(), style).rect;
        // The bubble is 96 px wide here, so samples 20 px in from either side lie well within
        // their own colour's half.
        const QColor left = frame.pixelColor(rect.left() + 20, rect.center().y());
        const QColor right = frame.pixelColor(rect.right() - 20, rect.center().y());
        EXPECT_EQ(left, mirrored ? QColor(Qt::blue) : QColor(Qt::red)) << mirrored;
        EXPECT_EQ(right, mirrored ? QColor(Qt::red) : QColor(Qt::blue)) << mirrored;
        // With a radius of 96 * 0.18 = 17.28 the corner pixel lies outside the arc, so the frame's
        // white must remain there.
        EXPECT_EQ(frame.pixelColor(rect.topLeft()), QColor(Qt::white)) << "rounded corner";
        // QRect::right() is the last column inside the box, so this column lies just beyond it and
        // must be untouched.
        EXPECT_EQ(frame.pixelColor(rect.right() + 2, rect.center().y()), QColor(Qt::white));
    }
}

} // namespace
