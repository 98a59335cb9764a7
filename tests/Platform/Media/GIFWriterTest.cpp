#include <fstream>

#include <QPainter>
#include <gtest/gtest.h>

#include "Platform/Media/GIFWriter.hpp"
#include "Platform/Media/MediaError.hpp"
#include "support/GIFDecoding.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

QImage gradient(QSize size, int shift) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 4 + shift) % 256, (y * 5) % 256, 120));
    return image;
}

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

TEST(GIFWriter, StoresChangedRectanglesThatComposeBackToTheFrames) {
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
        GIFWriter writer(dir / "a.gif", {size, 3});
        writer.addFrame(first, 7);
        writer.addFrame(second, 6);
        writer.addFrame(third, 7);
        writer.addFrame(fourth, 100);
        writer.finish();
        EXPECT_EQ(writer.framesWritten(), 4);
    }
    const auto gif = testsupport::decodeGIF(dir / "a.gif");
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 64);
    EXPECT_EQ(gif.height, 48);
    EXPECT_EQ(gif.loopCount, 3);
    EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 100}));
    ASSERT_EQ(gif.frames.size(), 4u);
    EXPECT_EQ(gif.rects[0], QRect(0, 0, 64, 48));
    EXPECT_EQ(gif.rects[1], QRect(10, 12, 8, 6)); // only the square changed
    EXPECT_EQ(gif.rects[2].size(), QSize(1, 1));  // nothing changed
    const QImage expected[] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i) EXPECT_LT(meanError(gif.frames[i], expected[i]), 4.0) << i;
    EXPECT_EQ(gif.frames[1].pixelColor(12, 14), QColor(Qt::yellow));
}

TEST(GIFWriter, IgnoresNoiseButNotChangesThatAddUp) {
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
        QImage faded = noisy.copy();
        for (int x = 0; x < 10; ++x) faded.setPixelColor(x, 25, QColor(100 + step, 100, 100));
        frames.push_back(faded);
    }
    {
        GIFWriter writer(dir / "n.gif", {size, 0});
        for (const auto& f : frames) writer.addFrame(f, 5);
        writer.finish();
    }
    const auto gif = testsupport::decodeGIF(dir / "n.gif");
    ASSERT_EQ(gif.frames.size(), frames.size());
    EXPECT_EQ(gif.rects[1], QRect(20, 10, 1, 1));
    for (std::size_t i = 2; i < frames.size(); ++i) {
        const int step = static_cast<int>(i) - 1;
        // Looked at once the fade is more than 1 away from the source last
        // drawn (every second step), redrawn once the colour shown is more
        // than the slack away (every fourth): the error never grows past 3.
        EXPECT_EQ(gif.rects[i].size() != QSize(1, 1), step % 4 == 0) << step;
        EXPECT_LE(std::abs(gif.frames[i].pixelColor(5, 25).red() - frames[i].pixelColor(5, 25).red()), 3) << step;
    }
}

TEST(GIFWriter, LeavesPixelsThatAlreadyLookRightTransparent) {
    testsupport::TempDir dir;
    const QSize size(96, 64);
    // Thousands of colours, so the palette cannot hold them and pixels carry
    // quantisation error; then every pixel moves by 2 (compression noise, more
    // than the writer ignores) and a square changes for real.
    QImage first(size, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            first.setPixelColor(x, y, QColor(20 + x * 2 + y / 2, 20 + y * 3 + x / 4, 80 + x - y));
    QImage second = first.copy();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor c = first.pixelColor(x, y);
            const int d = (x + y) % 2 ? 2 : -2;
            second.setPixelColor(x, y, QColor(c.red() + d, c.green() + d, c.blue() - d));
        }
    {
        QPainter p(&second);
        p.fillRect(QRect(40, 20, 8, 8), Qt::yellow);
    }
    {
        GIFWriter writer(dir / "t.gif", {size, 0});
        writer.addFrame(first, 5);
        writer.addFrame(second, 5);
        writer.finish();
    }
    const auto gif = testsupport::decodeGIF(dir / "t.gif");
    ASSERT_EQ(gif.frames.size(), 2u);
    const int pixels = size.width() * size.height();
    EXPECT_EQ(gif.drawnPixels[0], pixels);
    // Pixels whose shown colour is as close to the new source as a redraw
    // would be stay as they are...
    EXPECT_LT(gif.drawnPixels[1], pixels * 3 / 4) << gif.drawnPixels[1];
    // ...so the frame is no further from its source than the first from its own.
    EXPECT_LT(meanError(gif.frames[1], second), meanError(gif.frames[0], first) + 0.5);
    EXPECT_EQ(gif.frames[1].pixelColor(44, 24), QColor(Qt::yellow));
}

TEST(GIFWriter, RefusesAnExistingFileAndFramesOfAnotherSize) {
    testsupport::TempDir dir;
    { std::ofstream(dir / "taken.gif") << "keep"; }
    EXPECT_THROW(GIFWriter(dir / "taken.gif", {QSize(8, 8), 0}), MediaError);
    std::ifstream in(dir / "taken.gif");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");

    GIFWriter writer(dir / "b.gif", {QSize(8, 8), 0});
    EXPECT_THROW(writer.addFrame(gradient(QSize(9, 8), 0), 5), MediaError);
    writer.addFrame(gradient(QSize(8, 8), 0), 5);
    writer.finish();
    const auto gif = testsupport::decodeGIF(dir / "b.gif");
    EXPECT_EQ(gif.loopCount, 0);
    EXPECT_EQ(gif.frames.size(), 1u);
}
