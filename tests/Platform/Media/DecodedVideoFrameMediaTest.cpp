#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Media/DecodedVideoFrame.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Crops and scales like drawScaled, through Qt.
QImage reference(const QImage& whole, QRect crop, QSize size) {
    return whole.copy(crop).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

void expectScalesLikeQt(const DecodedVideoFrame& frame, QRect crop) {
    const QImage whole = frame.toImage();
    ASSERT_EQ(whole.size(), frame.size());
    QImage out(frame.size(), QImage::Format_RGBA8888_Premultiplied);
    out.fill(Qt::transparent);
    frame.drawScaled(crop, out, out.rect());
    EXPECT_LT(meanDifference(out, reference(whole, crop, out.size())), 6.0);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
}

} // namespace

TEST(DecodedVideoFrame, CropsAndScalesStraightFromTheDecoderAndFromImages) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "plain.mp4",
        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(testsupport::makeClip(dir / "rotated.mp4",
        {"-i", (dir / "plain.mp4").string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"}));

    VideoReader plain(dir / "plain.mp4");
    VideoReader converted(dir / "plain.mp4");
    const auto decoded = plain.nextDecoded();
    const auto image = converted.next();
    ASSERT_TRUE(decoded && image);
    EXPECT_EQ(decoded->size(), QSize(320, 240));
    EXPECT_DOUBLE_EQ(decoded->timeSeconds(), image->timeSeconds);
    EXPECT_LT(meanDifference(decoded->toImage(), image->image), 1.0);
    expectScalesLikeQt(*decoded, QRect(80, 60, 160, 120));
    expectScalesLikeQt(DecodedVideoFrame::fromImage(image->image), QRect(81, 61, 100, 90));

    VideoReader rotated(dir / "rotated.mp4");
    const auto turned = rotated.nextDecoded();
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), QSize(240, 320));
    expectScalesLikeQt(*turned, QRect(20, 100, 120, 160));
}

TEST(DecodedVideoFrame, CutsOffTheTargetOutsideTheDestination) {
    QImage source(40, 20, QImage::Format_RGBA8888_Premultiplied);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y) source.setPixel(x, y, qRgb(x * 6, 0, 0));
    const auto frame = DecodedVideoFrame::fromImage(source);
    QImage whole(40, 20, QImage::Format_RGBA8888_Premultiplied);
    frame.drawScaled(frame.size() == QSize(40, 20) ? QRect(0, 0, 40, 20) : QRect(), whole, whole.rect());
    QImage cut(30, 20, QImage::Format_RGBA8888_Premultiplied);
    cut.fill(Qt::blue);
    frame.drawScaled(QRect(0, 0, 40, 20), cut, QRect(-10, 0, 40, 20));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(cut.pixel(x, 5), whole.pixel(x + 10, 5)) << x;
}

TEST(VideoReader, ADamagedFileFailsAlsoAfterASeek) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::makeClip(dir / "whole.mp4",
        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
         "-movflags", "+faststart"}));
    std::ifstream in(dir / "whole.mp4", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "cut.mp4", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 6 / 10));
    VideoReader whole(dir / "whole.mp4");
    whole.seek(0.5);
    int frames = 0;
    while (whole.nextDecoded()) ++frames;
    EXPECT_EQ(frames, 45);
    EXPECT_THROW(
        {
            VideoReader reader(dir / "cut.mp4");
            reader.seek(0.5);
            while (reader.nextDecoded()) {
            }
        },
        MediaError);
}
