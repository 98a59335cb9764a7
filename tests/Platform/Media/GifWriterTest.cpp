/*
 * Writes short GIFs from images drawn in memory, decodes them again and compares size, loop count,
 * delays, changed rectangles and pixels with what went in. The expected rectangles hold because
 * each frame's difference from the one before is built pixel by pixel. Every writer is finished
 * before its file is decoded. Colours are mostly compared within a tolerance, since a GIF frame
 * holds at most 256 of them.
 */
#include <fstream>

#include <QPainter>
#include <gtest/gtest.h>

#include "Platform/Media/GifWriter.hpp"
#include "Platform/Media/MediaError.hpp"
#include "support/GifDecoding.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

// Red repeats every 64 columns, so another shift alters every pixel: from 0 to 40, red rises by
// 40, or falls by 216 from column 54 on, where it wraps.
QImage gradient(QSize size, int shift) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 4 + shift) % 256, (y * 5) % 256, 120));
    return image;
}

// Averages the absolute difference per channel, leaving alpha out: red off by 12 in every pixel
// gives 4.0. Both images need the same size, and an empty one would divide by zero.
double meanError(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(GifWriter, StoresChangedRectanglesThatComposeBackToTheFrames) {
    testsupport::TempDir dir;
    const QSize size(64, 48);
    QImage first = gradient(size, 0);
    QImage second = first.copy();
    {
        QPainter p(&second);
        p.fillRect(QRect(10, 12, 8, 6), Qt::yellow);
    }
    const QImage third = second.copy();
    const QImage fourth = gradient(size, 40);
    {
        GifWriter writer(dir / "a.gif", {size, 3});
        writer.addFrame(first, 7);
        writer.addFrame(second, 6);
        writer.addFrame(third, 7);
        writer.addFrame(fourth, 100);
        writer.finish();
        EXPECT_EQ(writer.framesWritten(), 4);
    }
    const auto gif = testsupport::decodeGif(dir / "a.gif");
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 48);
    EXPECT_EQ(gif.loopCount, 3);
    EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 100}));
    // Stops the test here on a wrong count, as the lines below index up to frame 3.
    ASSERT_EQ(gif.frames.size(), 4u);
    EXPECT_EQ(gif.rects[0], QRect(0, 0, 64, 48));
    EXPECT_EQ(gif.rects[1], QRect(10, 12, 8, 6));  // only the square changed
    EXPECT_EQ(gif.rects[2].size(), QSize(1, 1));   // nothing changed
    const QImage expected[] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i) EXPECT_LT(meanError(gif.frames[i], expected[i]), 4.0) << i;
    // The mean alone would miss a lost square: 48 of 3072 pixels, each off by about 504 over three
    // channels, average only 2.6, under the limit of 4.
    EXPECT_EQ(gif.frames[1].pixelColor(12, 14), QColor(Qt::yellow));
}

TEST(GifWriter, IgnoresNoiseButNotChangesThatAddUp) {
    testsupport::TempDir dir;
    const QSize size(40, 30);
    QImage base(size, QImage::Format_RGBA8888_Premultiplied);
    base.fill(QColor(100, 100, 100));
    std::vector<QImage> frames{base};
    // Noise of 1 everywhere, and a square that changes for real.
    QImage noisy = base.copy();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) noisy.setPixelColor(x, y, QColor(100 + (x + y) % 2, 99 + x % 2, 100));
    noisy.setPixelColor(20, 10, QColor(250, 0, 0));
    frames.push_back(noisy);
    // A slow fade of 1 a frame: no single step is worth drawing, the sum is.
    for (int step = 1; step <= 8; ++step) {
        // Each copy starts from the noisy frame, so red in this strip is exactly 100 + step, one
        // more than in the frame before.
        QImage faded = noisy.copy();
        for (int x = 0; x < 10; ++x) faded.setPixelColor(x, 25, QColor(100 + step, 100, 100));
        frames.push_back(faded);
    }
    {
        GifWriter writer(dir / "n.gif", {size, 0});
        for (const auto& f : frames) writer.addFrame(f, 5);
        writer.finish();
    }
    const auto gif = testsupport::decodeGif(dir / "n.gif");
    ASSERT_EQ(gif.frames.size(), frames.size());
    EXPECT_EQ(gif.rects[1], QRect(20, 10, 1, 1));
    for (std::size_t i = 2; i < frames.size(); ++i) {
        // Frame 2 holds step 1. Red was drawn as 100, so 101 is left out and 102 is drawn; 103 is
        // then measured against 102 and left out too.
        const int step = static_cast<int>(i) - 1;
        // Redrawn once the fade is more than 1 away from what was drawn: at every second step.
        EXPECT_EQ(gif.rects[i].size() != QSize(1, 1), step % 2 == 0) << step;
        EXPECT_LE(std::abs(gif.frames[i].pixelColor(5, 25).red() - frames[i].pixelColor(5, 25).red()), 4) << step;
    }
}

TEST(GifWriter, RefusesAnExistingFileAndFramesOfAnotherSize) {
    testsupport::TempDir dir;
    { std::ofstream(dir / "taken.gif") << "keep"; }
    EXPECT_THROW(GifWriter(dir / "taken.gif", {QSize(8, 8), 0}), MediaError);
    std::ifstream in(dir / "taken.gif");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");

    GifWriter writer(dir / "b.gif", {QSize(8, 8), 0});
    // The refused frame must leave the writer usable and add nothing to the file, which ends up
    // with one frame.
    EXPECT_THROW(writer.addFrame(gradient(QSize(9, 8), 0), 5), MediaError);
    writer.addFrame(gradient(QSize(8, 8), 0), 5);
    writer.finish();
    const auto gif = testsupport::decodeGif(dir / "b.gif");
    EXPECT_EQ(gif.loopCount, 0);
    EXPECT_EQ(gif.frames.size(), 1u);
}
