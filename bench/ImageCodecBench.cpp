// Encoding a 3840×2160 screen capture: Qt's PNG writer at its default against
// libspng as the product writes it (and two other libspng settings), then JPEG
// and HEIC at export quality. The "bytes" counter reports the file size.
#include <cstdlib>

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"

namespace {

// Something like a desktop: flat panels, a sidebar, lines of text, a photo-like area.
QImage makeCapture() {
    // This format stores red, green, blue and alpha as bytes in that order on any platform, which
    // the noise loop below counts on.
    QImage image(3840, 2160, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(244, 245, 247));
    QPainter painter(&image);
    painter.fillRect(0, 0, 3840, 72, QColor(36, 38, 44));
    painter.fillRect(0, 72, 620, 2088, QColor(228, 231, 236));
    painter.setPen(QColor(40, 40, 40));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(26);
    painter.setFont(font);
    // The last baseline is 140 + 59 * 34 = 2146, still inside the 2160 rows.
    for (int line = 0; line < 60; ++line)
        painter.drawText(
            700, 140 + line * 34,
            QStringLiteral("Line %1 of a document with ordinary words, numbers 12345 and symbols {}[]").arg(line));
    for (int item = 0; item < 40; ++item)
        painter.drawText(40, 130 + item * 48, QStringLiteral("Sidebar item %1").arg(item));
    QLinearGradient sky(2600, 200, 3700, 1400);
    sky.setColorAt(0, QColor(80, 140, 220));
    sky.setColorAt(1, QColor(240, 170, 90));
    painter.fillRect(2600, 200, 1100, 1200, sky);
    // Painting ends before the pixels are changed through scanLine. The loop bounds below match
    // the gradient's rectangle: x from 2600 to 3699, y from 200 to 1399.
    painter.end();
    for (int y = 200; y < 1400; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 2600; x < 3700; ++x)
            for (int c = 0; c < 3; ++c) {
                // The product wraps as unsigned, the shift leaves four bits and the mask three, so
                // noise is 0 to 7. At x = 2600, y = 200, channel 0 the shift gives 14 and the mask
                // 6.
                const int grain = ((x * 2654435761u + y * 40503u + c * 977u) >> 28) & 7;
                line[4 * x + c] = static_cast<uchar>(std::min(255, line[4 * x + c] + grain));
            }
    }
    return image;
}

const QImage& capture() {
    // Drawn on the first call and then shared, so each encoder gets identical pixels.
    static const QImage image = makeCapture();
    return image;
}

void BM_PNGQtDefault(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        // A new byte array per pass means each file is written from empty and its size is that of
        // one file.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(capture());
        size = static_cast<std::size_t>(bytes.size());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_PNGSpng(benchmark::State& state) {
    // The second argument is a number used as a flag: 0 turns adaptive filtering off, anything
    // else on.
    const veskimage::PNGEncodeSettings settings{static_cast<int>(state.range(0)), state.range(1) != 0};
    std::size_t size = 0;
    for (auto _ : state) size = veskimage::encodePNG(capture(), settings).size();
    state.counters["bytes"] = static_cast<double>(size);
}

// Format and quality are fixed at registration by BENCHMARK_CAPTURE, so one body serves both
// formats. The codec object is made once, outside the timing.
void BM_Encode(benchmark::State& state, VeskImageOutputFormat format, double quality) {
    const VeskImageCodecEngine codec;
    std::size_t size = 0;
    for (auto _ : state) size = codec.encode(capture(), VeskImageEncodeOptions(format, quality, true)).size();
    state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_PNGQtDefault)->Unit(benchmark::kMillisecond);
// (level, adaptive filtering): the product's setting first.
BENCHMARK(BM_PNGSpng)->Args({6, 0})->Args({1, 0})->Args({6, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, jpeg90, VeskImageOutputFormat::jpeg, 0.9)->Unit(benchmark::kMillisecond);
// A fixed count of three replaces the library's own choice of how many passes to run.
BENCHMARK_CAPTURE(BM_Encode, heic80, VeskImageOutputFormat::heic, 0.8)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
