// Writes the still inputs of bench/cli-vs-peers.sh into a folder: a page of
// text (page.png) and a screenshot-like canvas with one QR code (qr.png).

#include <iostream>
#include <string>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

constexpr int kPagePixelSize = 28;
constexpr int kQRSidePixels = 320;

QImage textPage() {
    const QStringList lines{
        "Release checklist for the 1.1.8 build", "Upload the signed bundle to the mirror before noon",
        "Notify support@example.com when the mirror answers", "Rotate the staging token and update the runbook",
        "Zeitplan: Freitag 14:00 Uhr, Raum 3", "Toplant\u0131 notlar\u0131 payla\u015F\u0131ld\u0131",
        "Revisar la traducci\u00F3n del instalador", "Measure capture latency on the 4K display"};
    QFont font("Inter");
    font.setPixelSize(kPagePixelSize);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() * 3 / 2;
    QImage page(1600, lineHeight * static_cast<int>(lines.size()) + 4 * kPagePixelSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(QColor(24, 24, 28));
    int baseline = 2 * kPagePixelSize + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(2 * kPagePixelSize, baseline, line);
        baseline += lineHeight;
    }
    return page;
}

QImage codeCanvas() {
    const auto bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                          .setMargin(8)
                          .encode("https://example.org/release/1.1.8?channel=stable", kQRSidePixels, kQRSidePixels);
    QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x) code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QImage canvas(1920, 1080, QImage::Format_RGB32);
    canvas.fill(QColor(236, 238, 242));
    QPainter painter(&canvas);
    painter.fillRect(120, 100, 1680, 60, QColor(60, 64, 80));
    painter.drawImage(QPoint(800, 420), code);
    return canvas;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cli-bench-inputs <folder>\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!textPage().save(folder + "/page.png") || !codeCanvas().save(folder + "/qr.png")) {
        std::cerr << "cli-bench-inputs: cannot write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
