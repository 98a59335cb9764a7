// The history's PNG writer (libspng, no filtering) at zlib levels 1 to 6 on
// three screen-like 1920×1080 captures: a light document window, a dark code
// editor and a desktop with a photo wallpaper under two windows. The "bytes"
// counter is the file size; the level the history uses is the fastest whose
// files stay within 5 % of level 6's.

#include <algorithm>
#include <vector>

#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "VeskImageCore/Codec/PNGEncoder.hpp"

namespace {

// Draws three synthetic captures with QPainter, keeps them until the process ends and times the
// PNG encoder on them over a grid of capture and compression level. The first benchmark argument
// picks the image through capture(), the second goes into the encode settings. The images are
// built before the timed loop, so only encoding is measured. They share a four-byte RGBA format,
// which the noise step relies on when it writes single bytes.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A small fixed noise, like a photo's grain.
int grain(int x, int y, int channel) {
    // Unsigned arithmetic wraps instead of overflowing, so a pixel gets the same noise on every
    // run. The shift leaves five bits and the mask keeps four, a range of 0 to 15: x = 1, y = 0,
    // channel 0 gives 19, then 3.
    return static_cast<int>(((static_cast<unsigned>(x) * 2654435761u + static_cast<unsigned>(y) * 40503u +
                              static_cast<unsigned>(channel) * 977u) >>
                             27) &
                            15);
}

void addGrain(QImage& image, QRect area) {
    // Clipping first keeps scanLine and the byte index inside the image; an area wholly outside it
    // leaves both loops with nothing to do.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Only bytes 0 to 2 of each pixel change, so alpha stays as it was, and sums stop at 255
        // instead of wrapping to dark.
        uchar* line = image.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            for (int c = 0; c < 3; ++c)
                line[4 * x + c] = static_cast<uchar>(std::min(255, line[4 * x + c] + grain(x, y, c)));
    }
}

void drawWindow(QPainter& painter, QRect frame, QColor body, QColor text, const QString& line, int lines) {
    painter.fillRect(frame, body);
    painter.fillRect(frame.x(), frame.y(), frame.width(), 34, body.darker(115));
    painter.setPen(text);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    // The text must hold a %1. It becomes 11, 48, 85 and so on, so no two lines are identical for
    // the compressor.
    for (int i = 0; i < lines; ++i) painter.drawText(frame.x() + 24, frame.y() + 60 + i * 20, line.arg(i * 37 + 11));
}

QImage documentCapture() {
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(244, 245, 247));
    QPainter painter(&image);
    painter.fillRect(0, 0, kWidth, 32, QColor(36, 38, 44));
    painter.fillRect(0, 32, 300, kHeight - 32, QColor(228, 231, 236));
    drawWindow(painter, QRect(320, 60, 1500, 980), Qt::white, QColor(30, 30, 30),
               QStringLiteral("Paragraph %1: ordinary words of a report, numbers 12,345.67 and (parentheses)."), 48);
    return image;
}

QImage codeCapture() {
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(30, 31, 36));
    QPainter painter(&image);
    painter.fillRect(0, 0, 260, kHeight, QColor(37, 38, 44));
    const QColor colours[] = {QColor(198, 120, 221), QColor(152, 195, 121), QColor(97, 175, 239), QColor(229, 192, 123),
                              QColor(171, 178, 191)};
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (int row = 0; row < 52; ++row) {
        painter.setPen(QColor(90, 94, 104));
        painter.drawText(280, 30 + row * 20, QString::number(row + 1));
        for (int token = 0; token < 6; ++token) {
            // The palette moves on by one each row: row 0 uses colours 0, 1, 2, 3, 4, 0 and row 1
            // starts at 1.
            painter.setPen(colours[(row + token) % 5]);
            // Indentation repeats every four rows. Row 2, token 3 lands at x = 330 + 56 + 450 =
            // 836 as value_17(); with six tokens and a step of 7 per row, no number occurs twice.
            painter.drawText(330 + (row % 4) * 28 + token * 150, 30 + row * 20,
                             QStringLiteral("value_%1()").arg(row * 7 + token));
        }
    }
    return image;
}

QImage desktopCapture() {
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(0.6, QColor(220, 140, 90));
    sky.setColorAt(1, QColor(60, 40, 70));
    // A new QImage has undefined pixels; the gradient covers the whole image, so no fill is needed
    // before it.
    painter.fillRect(image.rect(), sky);
    // The painter is closed while addGrain writes the pixels directly. Reopening it afterwards
    // puts the windows on top of the noise, so their panels stay flat.
    painter.end();
    addGrain(image, image.rect());
    painter.begin(&image);
    drawWindow(painter, QRect(120, 100, 900, 640), QColor(250, 250, 250), QColor(40, 40, 40),
               QStringLiteral("Message %1 — a subject line and the first words of the mail"), 30);
    drawWindow(painter, QRect(820, 380, 960, 600), QColor(42, 44, 52), QColor(220, 220, 220),
               QStringLiteral("$ build step %1 finished in 0.42 s"), 26);
    painter.fillRect(0, kHeight - 40, kWidth, 40, QColor(20, 20, 24));
    return image;
}

const QImage& capture(int which) {
    // The first call draws all three, whichever is asked for. The index isn't checked and must be
    // 0 to 2.
    static const QImage images[] = {documentCapture(), codeCapture(), desktopCapture()};
    return images[which];
}

void BM_HistoryPNG(benchmark::State& state) {
    const QImage& image = capture(static_cast<int>(state.range(0)));
    const veskimage::PNGEncodeSettings settings{static_cast<int>(state.range(1)), false};
    std::size_t size = 0;
    for (auto _ : state) size = veskimage::encodePNG(image, settings).size();
    state.counters["bytes"] = static_cast<double>(size);
}

// Three captures times six levels makes 18 runs. The extra "min" row needs several repetitions to
// be reported.
BENCHMARK(BM_HistoryPNG)
    ->ArgNames({"capture", "level"})
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3, 4, 5, 6}})
    // On a shared machine the fastest run shows the encoder's own cost best.
    ->ComputeStatistics("min",
                        [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace
