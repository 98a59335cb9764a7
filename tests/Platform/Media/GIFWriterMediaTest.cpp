// The written GIF as another decoder sees it: the ffmpeg tool reads every
// frame with its delay, and the stored rectangles with their transparent
// pixels compose back to the source frames.

#include <sstream>

#include <QPainter>
#include <gtest/gtest.h>

#include "Platform/Media/GIFWriter.hpp"
#include "support/GIFDecoding.hpp"
#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

using namespace platform::media;

namespace {

constexpr QSize kSize(200, 120);
constexpr int kFrames = 14;

// A small screen: a window with text, a page that scrolls from frame 4 to 8,
// the pointer moving, and a flat area with decoder-like noise of ±2 in every
// frame.
QImage screenFrame(int n) {
    QImage image(kSize, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(10, 10, 130, 100), QColor(0xFA, 0xFA, 0xF7));
    p.fillRect(QRect(10, 10, 130, 14), QColor(0xD8, 0x4A, 0x3B));
    p.setClipRect(QRect(10, 24, 130, 86));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(0x22, 0x22, 0x22));
    const int scroll = std::clamp(n - 4, 0, 4) * 6;
    for (int line = 0; line < 12; ++line)
        p.drawText(14, 34 + line * 11 - scroll, QStringLiteral("line %1 capture export").arg(line));
    p.setClipping(false);
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::white, 1));
    const QPointF tip(40 + 5 * n, 100 - 2 * n);
    p.drawPolygon(QPolygonF{tip, tip + QPointF(0, 12), tip + QPointF(4, 9), tip + QPointF(8, 9)});
    p.end();
    for (int y = 20; y < 60; ++y)
        for (int x = 150; x < 195; ++x) {
            const int noise = ((x * 7 + y * 13 + n * 5) % 5) - 2;
            image.setPixelColor(x, y, QColor(120 + noise, 160 - noise, 90 + noise));
        }
    return image;
}

int delayOf(int n) { return n % 3 == 1 ? 6 : 7; }

// Mean and largest per-channel difference over the frame.
std::pair<double, int> difference(const QImage& a, const QImage& b) {
    double sum = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            for (const int d : {p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()}) {
                sum += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    return {sum / (3.0 * a.width() * a.height()), largest};
}

} // namespace

TEST(GIFWriterMedia, AnotherDecoderReadsEveryFrameWithItsDelayAndTheComposedPictures) {
    testsupport::TempDir dir;
    const auto file = dir / "screen.gif";
    std::vector<QImage> source;
    {
        GIFWriter writer(file, {kSize, 0});
        for (int n = 0; n < kFrames; ++n) {
            source.push_back(screenFrame(n));
            writer.addFrame(source.back(), delayOf(n));
        }
        writer.addFrame(source.back(), 20); // unchanged: kept as a frame of its own
        source.push_back(source.back());
        writer.finish();
    }
    const int count = static_cast<int>(source.size());

    // Frame count and times as the tool's demuxer reports them, in centiseconds.
    const auto probe = testsupport::runTool("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                                        "packet=pts,duration", "-of", "csv=p=0", file.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    std::istringstream lines(probe.out);
    std::vector<std::pair<long, long>> packets;
    for (std::string line; std::getline(lines, line);) {
        long pts = 0, duration = 0;
        char comma = 0;
        std::istringstream(line) >> pts >> comma >> duration;
        packets.emplace_back(pts, duration);
    }
    ASSERT_EQ(static_cast<int>(packets.size()), count) << probe.out;
    long at = 0;
    for (int n = 0; n < count; ++n) {
        const int delay = n < kFrames ? delayOf(n) : 20;
        EXPECT_EQ(packets[n].first, at) << n;
        EXPECT_EQ(packets[n].second, delay) << n;
        at += delay;
    }

    // Every frame decoded by the tool, composed as it shows them.
    const auto decoded = testsupport::runTool("ffmpeg", {"-v", "error", "-nostdin", "-i", file.string(), "-fps_mode",
                                                         "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const std::size_t frameBytes = static_cast<std::size_t>(kSize.width()) * kSize.height() * 3;
    ASSERT_EQ(decoded.out.size(), frameBytes * count);
    for (int n = 0; n < count; ++n) {
        const QImage shown(reinterpret_cast<const uchar*>(decoded.out.data()) + frameBytes * n, kSize.width(),
                           kSize.height(), kSize.width() * 3, QImage::Format_RGB888);
        const auto [mean, largest] = difference(shown, source[n]);
        // A few colours fit the palettes: every pixel, the ones left
        // transparent included, is within a small step of its source.
        EXPECT_LT(mean, 0.5) << n;
        EXPECT_LT(largest, 16) << n;
    }

    // giflib composes exactly the same pictures.
    const auto gif = testsupport::decodeGIF(file);
    ASSERT_EQ(static_cast<int>(gif.frames.size()), count);
    for (int n = 0; n < count; ++n) {
        const QImage shown(reinterpret_cast<const uchar*>(decoded.out.data()) + frameBytes * n, kSize.width(),
                           kSize.height(), kSize.width() * 3, QImage::Format_RGB888);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), gif.frames[n].convertToFormat(QImage::Format_RGB32))
            << n;
    }
}
