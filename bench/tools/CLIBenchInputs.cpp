// Writes the still inputs of bench/cli-vs-peers.sh and
// bench/recognition-vs-peers.sh into a folder: a page of text (page.png), a
// screenshot-like canvas with one QR code (qr.png), UI-text screenshots in
// several fonts and sizes (ui-light.png, ui-dark.png) and canvases with a
// code plain, inverted, turned, small, and none (qr-*.png).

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

// The page's margins are built from this too: two font sizes, 56 px, on the left and at the top.
constexpr int kPagePixelSize = 28;
// Side asked for in each look but small, which asks for 90.
constexpr int kQRSidePixels = 320;

QImage textPage() {
    const QStringList lines{"Release checklist for the 1.1.8 build",
                            "Upload the signed bundle to the mirror before noon",
                            "Notify support@example.com when the mirror answers",
                            "Rotate the staging token and update the runbook",
                            "Zeitplan: Freitag 14:00 Uhr, Raum 3",
                            "Toplant\u0131 notlar\u0131 payla\u015F\u0131ld\u0131",
                            "Revisar la traducci\u00F3n del instalador",
                            "Measure capture latency on the 4K display"};
    QFont font("Inter");
    font.setPixelSize(kPagePixelSize);
    const QFontMetrics metrics(font);
    // One and a half font heights from baseline to baseline, in whole pixels.
    const int lineHeight = metrics.height() * 3 / 2;
    // The height follows the number of lines, plus 4 * 28 = 112 px shared by the top and bottom
    // margins, so an added line needs no other change.
    QImage page(1600, lineHeight * static_cast<int>(lines.size()) + 4 * kPagePixelSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(QColor(24, 24, 28));
    // drawText takes a baseline, not a top edge. Adding the ascent puts the top of the first line
    // at the 56 px margin instead of cutting into it.
    int baseline = 2 * kPagePixelSize + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(2 * kPagePixelSize, baseline, line);
        baseline += lineHeight;
    }
    return page;
}

// Draws the code at one image pixel per matrix cell. The image takes its size from the returned
// matrix, as the writer may exceed `side` when the code and its margin don't fit.
QImage qrCode(int side) {
    const auto bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                          .setMargin(8)
                          .encode("https://example.org/release/1.1.8?channel=stable", side, side);
    QImage code(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            code.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return code;
}

// Picks the canvas colours, the text and the size and placing of the code in codeCanvas.
enum class CodeLook { plain, inverted, turned, small, none };

// A 1920x1080 screenshot-like canvas: a title bar, a few lines of text and
// one code (or none).
QImage codeCanvas(CodeLook look = CodeLook::plain) {
    const bool dark = look == CodeLook::inverted;
    QImage canvas(1920, 1080, QImage::Format_RGB32);
    canvas.fill(dark ? QColor(30, 32, 38) : QColor(236, 238, 242));
    QPainter painter(&canvas);
    painter.fillRect(120, 100, 1680, 60, QColor(60, 64, 80));
    // The plain look goes without text, so qr.png and qr-plain.png get the same drawing.
    if (look != CodeLook::plain) {
        QFont font("Inter");
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(dark ? QColor(220, 222, 228) : QColor(40, 40, 46));
        // Six baselines, 220 to 370, which stay above the code: the upright one starts at y = 420,
        // and a 320 px square turned by 30 degrees about y = 620 reaches up to about 401.
        for (int y = 220; y < 400; y += 30)
            painter.drawText(160, y, "Scan the code to open the release notes on your phone.");
    }
    // Built for the none look as well, which then simply doesn't draw it.
    QImage code = qrCode(look == CodeLook::small ? 90 : kQRSidePixels);
    // The margin inverts along with the modules and turns black, near the dark canvas colour.
    if (look == CodeLook::inverted) code.invertPixels();
    if (look == CodeLook::turned) {
        // The origin moves first and the turn comes second, so the code spins about its own centre
        // at (960, 620). In the other order that centre would itself swing around the canvas
        // corner.
        painter.translate(960, 620);
        painter.rotate(30);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint(-code.width() / 2, -code.height() / 2), code);
    } else if (look != CodeLook::none) {
        // A 320 px code at x = 800 is centred across the canvas: 800 + 160 = 960. The small one
        // sits near the lower right corner.
        painter.drawImage(look == CodeLook::small ? QPoint(1700, 900) : QPoint(800, 420), code);
    }
    return canvas;
}

// A studio-like window of UI text in Inter and DejaVu Sans Mono, 11-18 px.
QImage uiScreenshot(bool dark) {
    QImage shot(1920, 1080, QImage::Format_RGB32);
    shot.fill(dark ? QColor(28, 30, 36) : QColor(246, 246, 248));
    QPainter painter(&shot);
    // The sidebar is dark in both themes, which is why its labels below have one fixed light
    // colour and don't use `ink`.
    painter.fillRect(0, 0, 300, 1080, dark ? QColor(40, 42, 50) : QColor(32, 34, 40));
    const QColor ink = dark ? QColor(226, 228, 234) : QColor(36, 36, 42);
    // Sets font and pen on each call, so no text inherits the state of the one before; `y` is the
    // baseline.
    auto draw = [&](const char* family, int size, int x, int y, const QString& text, QColor colour) {
        QFont font(family);
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(x, y, text);
    };
    const char* sidebar[] = {"Capture", "History", "Recordings", "Settings", "Ayarlar", "Ge\u00E7mi\u015F"};
    int y = 80;
    for (const char* item : sidebar) {
        draw("Inter", 14, 32, y, QString::fromUtf8(item), QColor(225, 228, 235));
        y += 44;
    }
    const char* body[] = {"Captures are saved to the download folder and copied to the clipboard.",
                          "Press Ctrl+Alt+2 to select an area, Ctrl+Alt+1 for the full screen.",
                          "Metin tan\u0131ma tamamland\u0131: 42 sat\u0131r okundu.",
                          "Die Aufnahme wurde gespeichert. Gr\u00F6\u00DFe: 1920 \u00D7 1080 Pixel.",
                          "Export finished in 1.8 seconds (PNG, 2.4 MB)."};
    const int sizes[] = {11, 13, 15, 18};
    y = 120;
    // Lines step by twice the font size, so the blocks of five start at y = 120, 230, 360 and 510
    // and the last step ends at 690, well inside the canvas.
    for (const int size : sizes) {
        for (const char* line : body) {
            draw("Inter", size, 340, y, QString::fromUtf8(line), ink);
            y += size * 2;
        }
    }
    const char* code[] = {"export_path = config.get(\"output_dir\")", "max_retry_count = 3  # 100%",
                          "notify(user@example.com)"};
    // Back to the top: the code column at x = 1250 starts level with the body text.
    y = 120;
    for (const int size : {11, 13, 15, 18}) {
        for (const char* line : code) {
            draw("DejaVu Sans Mono", size, 1250, y, QString::fromUtf8(line), ink);
            y += size * 2;
        }
    }
    return shot;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cli-bench-inputs <folder>\n";
        return 2;
    }
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first. Offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The pictures are painted while this array is initialised, which needs the application object
    // above for fonts. All of them are in memory before the first is saved.
    const std::pair<const char*, QImage> files[] = {
        {"page.png", textPage()},
        {"qr.png", codeCanvas()},
        {"ui-light.png", uiScreenshot(false)},
        {"ui-dark.png", uiScreenshot(true)},
        {"qr-plain.png", codeCanvas(CodeLook::plain)},
        {"qr-inverted.png", codeCanvas(CodeLook::inverted)},
        {"qr-turned.png", codeCanvas(CodeLook::turned)},
        {"qr-small.png", codeCanvas(CodeLook::small)},
        {"qr-none.png", codeCanvas(CodeLook::none)},
    };
    bool written = true;
    // save stands left of && so that a failure doesn't skip the remaining files, while `written`
    // stays false once one has failed.
    for (const auto& [name, image] : files) written = image.save(folder + "/" + name) && written;
    if (!written) {
        std::cerr << "cli-bench-inputs: cannot write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
