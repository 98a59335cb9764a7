/*
 * Draws barcodes with ZXing's writer, pastes them onto plain canvases that stand in for
 * screenshots, and checks what the shared detector reports: payload, symbology name and bounding
 * box. codeImage makes the symbol; rotated, inverted and toned make it harder to read; canvasWith
 * or a local painter places it. The picture then goes to detect(), directly or through payloads
 * where just the texts matter. Boxes are fractions of the picture with the origin at the bottom
 * left, so pixel rows must be flipped before they are compared.
 */
#include <algorithm>

#include <QPainter>
#include <QTransform>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

namespace {

// The image takes its size from the encoded matrix, since the writer may return other proportions
// than were asked for; callers that need the size read it from the image. The margin becomes a
// light border inside the image, which keeps the symbol's edge apart from the canvas.
QImage codeImage(ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A light "screenshot" with the code pasted at a position.
QImage canvasWith(const QImage& code, QPoint at, QSize size = {800, 600}) {
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(qRgb(240, 242, 245));
    // The temporary painter is destroyed at the end of this statement, so painting is over before
    // the canvas is returned.
    QPainter(&canvas).drawImage(at, code);
    return canvas;
}

struct CodeCase {
    ZXing::BarcodeFormat format;
    const char* text;
    int width;
    int height;
    const char* name;
};

} // namespace

TEST(QRCodeDetector, ReadsTheSevenKindsWithTheirNames) {
    // The EAN numbers need valid check digits: the first twelve digits of 5901234123457, weighted
    // 1 and 3 in turn, add up to 83, and the final 7 brings that to 90.
    const CodeCase cases[] = {
        {ZXing::BarcodeFormat::QRCode, "https://example.org/a", 200, 200, "QR"},
        {ZXing::BarcodeFormat::Aztec, "aztec payload", 200, 200, "Aztec"},
        {ZXing::BarcodeFormat::DataMatrix, "matrix payload", 200, 200, "DataMatrix"},
        {ZXing::BarcodeFormat::PDF417, "pdf payload", 400, 150, "PDF417"},
        {ZXing::BarcodeFormat::Code128, "CODE-128-X", 400, 120, "Code128"},
        {ZXing::BarcodeFormat::EAN13, "5901234123457", 300, 120, "EAN13"},
        {ZXing::BarcodeFormat::EAN8, "96385074", 240, 120, "EAN8"},
    };
    for (const auto& c : cases) {
        const auto found = QRCodeDetectorService::shared().detect(
            canvasWith(codeImage(c.format, c.text, c.width, c.height), {100, 100}));
        // An ASSERT, because the next lines read found[0] and an empty result must end the test
        // first.
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].payload, c.text) << c.name;
        EXPECT_EQ(found[0].symbology, c.name);
    }
}

// UPC-A draws the same bars as an EAN-13 number with a leading 0, so the detector has to keep the
// two apart and not report this one as EAN13.
TEST(QRCodeDetector, IgnoresOtherKinds) {
    const auto code39 = codeImage(ZXing::BarcodeFormat::Code39, "CODE39", 400, 120);
    const auto upca = codeImage(ZXing::BarcodeFormat::UPCA, "036000291452", 300, 120);
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(canvasWith(code39, {50, 50})).empty());
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(canvasWith(upca, {50, 50})).empty());
}

TEST(QRCodeDetector, ReportsARepeatedPayloadOnceWithABottomLeftBox) {
    // The blanks and the line break are encoded in the symbol, so the expected "same text" shows
    // that the detector trims payloads.
    const QImage code = codeImage(ZXing::BarcodeFormat::QRCode, "  same text \n", 160, 160);
    QImage canvas = canvasWith(code, {0, 0});
    QPainter(&canvas).drawImage(QPoint(600, 400), code);
    const auto found = QRCodeDetectorService::shared().detect(canvas);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].payload, "same text");
    // Whichever copy was reported, its box lies inside one of the two pasted squares.
    const QRectF box = found[0].boundingBox;
    // QRectF names its edges for y growing downwards. Here y grows upwards, so bottom(), which is
    // y + height, is the upper edge on screen. The copy at (0, 0) spans y from 1 - 160/600 = 0.73
    // to 1; the one at (600, 400) starts at x = 600/800 = 0.75 and spans y from 0.07 to 0.33.
    const bool topLeft = box.left() < 0.25 && box.bottom() > 0.7;
    const bool bottomRight = box.left() > 0.7 && box.top() < 0.35;
    EXPECT_TRUE(topLeft || bottomRight) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
}

TEST(QRCodeDetector, TopLeftCodeHasAHighY) {
    const auto found = QRCodeDetectorService::shared().detect(
        canvasWith(codeImage(ZXing::BarcodeFormat::QRCode, "corner", 160, 160), {0, 0}));
    ASSERT_EQ(found.size(), 1u);
    // On the 800x600 canvas this allows 60 px below the top edge and the next check 80 px from the
    // left, room for the margin around the symbol.
    EXPECT_GT(found[0].boundingBox.y() + found[0].boundingBox.height(), 0.9);
    EXPECT_LT(found[0].boundingBox.x(), 0.1);
}

TEST(QRCodeDetector, BlankPayloadsAndEmptyImagesGiveNothing) {
    // Trimming leaves nothing of three spaces, and a code without text must not be reported at
    // all.
    EXPECT_TRUE(QRCodeDetectorService::shared()
                    .detect(canvasWith(codeImage(ZXing::BarcodeFormat::QRCode, "   ", 160, 160), {10, 10}))
                    .empty());
    // A null image has no pixels to search; the result is an empty list, not an error.
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(QImage()).empty());
}

TEST(DetectedBarcodePayload, WebLinksAreHTTPAndHTTPSOnly) {
    const std::pair<const char*, bool> cases[] = {
        {" https://example.org/x ", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"http://a.b", true},
        {"mailto:me@example.org", false},
        {"tel:+905551112233", false},
        {"plain text", false},
        {"example.org", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [text, isWeb] : cases) {
        // Symbology and box stay the same for all the texts, so the answer can depend on the text
        // alone: blanks around it are ignored, the scheme may be in capitals, and a bare host name
        // without a scheme does not count.
        const DetectedBarcodePayload p{QUuid::createUuid(), text, "QR", {}};
        EXPECT_EQ(p.webURL().has_value(), isWeb) << text;
    }
}

TEST(QRCodeDetector, ReadsABarcodeStandingOnItsSide) {
    const QImage upright = codeImage(ZXing::BarcodeFormat::Code128, "SIDEWAYS-42", 400, 120);
    // A quarter turn makes the 400x120 image 120x400. Pasted at x = 600 it starts at 600/800 =
    // 0.75, hence the limit of 0.7 below, and its box must be taller than wide.
    const QImage turned = upright.transformed(QTransform().rotate(90));
    const auto found = QRCodeDetectorService::shared().detect(canvasWith(turned, {600, 100}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].payload, "SIDEWAYS-42");
    EXPECT_GT(found[0].boundingBox.height(), found[0].boundingBox.width());
    EXPECT_GT(found[0].boundingBox.x(), 0.7);
}

namespace {

// `code` turned by `degrees` about its centre, on the canvas's ground colour.
QImage rotated(const QImage& code, double degrees, QColor ground) {
    // The result grows to the bounding rectangle of the turned code, and the corners outside the
    // code are transparent.
    const QImage turned = code.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    QImage out(turned.size(), QImage::Format_RGBA8888_Premultiplied);
    // Filled first, so that the transparent corners show the ground colour and add no edges of
    // their own to the picture.
    out.fill(ground);
    QPainter(&out).drawImage(0, 0, turned);
    return out;
}

QImage inverted(QImage image) {
    // The image came by value and detaches from the caller's copy here, so the original stays as
    // it was.
    image.invertPixels();
    return image;
}

// Keeps the order in which the detector reports; callers that expect several codes sort the list
// before comparing.
std::vector<std::string> payloads(const QImage& image) {
    std::vector<std::string> out;
    for (const auto& code : QRCodeDetectorService::shared().detect(image)) out.push_back(code.payload);
    return out;
}

} // namespace

TEST(QRCodeDetector, ReadsLightCodesOnDarkGround) {
    const QImage qr = codeImage(ZXing::BarcodeFormat::QRCode, "https://example.org/dark", 180, 180);
    const QImage ean = codeImage(ZXing::BarcodeFormat::EAN13, "5901234123457", 300, 120);
    const QImage matrix = codeImage(ZXing::BarcodeFormat::DataMatrix, "dark matrix", 160, 160);
    for (const auto& [code, text] : {std::pair{qr, "https://example.org/dark"}, std::pair{ean, "5901234123457"},
                                     std::pair{matrix, "dark matrix"}}) {
        QImage canvas(800, 600, QImage::Format_RGBA8888_Premultiplied);
        canvas.fill(qRgb(24, 26, 31));
        // The margin is inverted too, so the symbol has a black border on the nearly black canvas,
        // as a light code on dark ground would.
        QPainter(&canvas).drawImage(QPoint(300, 200), inverted(code));
        EXPECT_EQ(payloads(canvas), std::vector<std::string>{text}) << text;
    }
    // A dark and a light code in one picture are both read, each once.
    QImage both(1000, 500, QImage::Format_RGBA8888_Premultiplied);
    both.fill(qRgb(240, 242, 245));
    QPainter painter(&both);
    painter.fillRect(500, 0, 500, 500, qRgb(24, 26, 31));
    painter.drawImage(QPoint(100, 150), qr);
    painter.drawImage(QPoint(650, 150), inverted(codeImage(ZXing::BarcodeFormat::QRCode, "dark half", 180, 180)));
    // Ends the painting before the detector reads the image.
    painter.end();
    auto found = payloads(both);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"dark half", "https://example.org/dark"}));
}

TEST(QRCodeDetector, FindsSmallAztecAndDataMatrixCodesAnywhereInAFullHDScreenshot) {
    const CodeCase cases[] = {
        {ZXing::BarcodeFormat::Aztec, "small aztec", 100, 100, "Aztec"},
        // The writer makes this one a 1:4 rectangle, the next one square.
        {ZXing::BarcodeFormat::DataMatrix, "small matrix", 100, 100, "DataMatrix"},
        {ZXing::BarcodeFormat::DataMatrix, "small matrix payload 42", 100, 100, "DataMatrix"},
    };
    for (const auto& c : cases) {
        const QImage code = codeImage(c.format, c.text, c.width, c.height);
        // Taken from the image's real size, so that the flush positions touch the edges even where
        // the writer chose other proportions.
        const int right = 1920 - code.width(), bottom = 1080 - code.height();
        // Near each corner, flush with it, and in the middle of each side.
        const QPoint corners[] = {{30, 30},    {1790, 30},      {30, 950},
                                  {1790, 950}, {0, 0},          {right, 0},
                                  {0, bottom}, {right, bottom}, {right - 8, bottom - 8},
                                  {910, 40},   {500, 700},      {1400, 300},
                                  {40, 500},   {910, bottom},   {right, 500}};
        for (const QPoint at : corners) {
            const auto found = QRCodeDetectorService::shared().detect(canvasWith(code, at, {1920, 1080}));
            EXPECT_EQ(found.size(), 1u) << c.name << " at " << at.x() << "," << at.y();
            // Skips just this position, where an ASSERT would end the test and hide how the
            // remaining ones do.
            if (found.size() != 1) continue;
            EXPECT_EQ(found[0].payload, c.text);
            // The box lies where the code was pasted (bottom-left origin).
            EXPECT_NEAR(found[0].boundingBox.center().x() * 1920, at.x() + code.width() / 2.0, code.width() / 2.0);
            // 1 - y turns the bottom-left origin into rows counted from the top. A 100 px code
            // pasted at y = 30 is expected at 80 with a tolerance of 50, so the box's centre must
            // fall within rows 30 to 130, inside the pasted image.
            EXPECT_NEAR((1 - found[0].boundingBox.center().y()) * 1080, at.y() + code.height() / 2.0,
                        code.height() / 2.0);
        }
    }
}

TEST(QRCodeDetector, ReadsTurnedLinearAndStackedCodes) {
    // Modules of 4 px: narrower bars turned by 45° blur into their neighbours.
    const CodeCase cases[] = {
        {ZXing::BarcodeFormat::EAN13, "5901234123457", 400, 120, "EAN13"},
        {ZXing::BarcodeFormat::Code128, "TURNED-128", 360, 110, "Code128"},
        {ZXing::BarcodeFormat::PDF417, "stacked payload", 400, 150, "PDF417"},
    };
    // The same colour canvasWith fills with, so the corners that rotated adds blend into the
    // canvas.
    const QColor ground(240, 242, 245);
    for (const auto& c : cases) {
        // The stacked PDF417 is tried at slight tilts only, the linear codes also at 45° and, with
        // 135°, past the vertical.
        const std::vector<double> angles = c.format == ZXing::BarcodeFormat::PDF417
                                               ? std::vector<double>{15, -15}
                                               : std::vector<double>{30, 45, -30, 135};
        for (const double angle : angles) {
            const QImage code = rotated(codeImage(c.format, c.text, c.width, c.height), angle, ground);
            const auto found = QRCodeDetectorService::shared().detect(canvasWith(code, {150, 80}, {1000, 700}));
            ASSERT_EQ(found.size(), 1u) << c.name << " at " << angle << "°";
            EXPECT_EQ(found[0].payload, c.text) << c.name << " at " << angle << "°";
            EXPECT_EQ(found[0].symbology, c.name);
        }
    }
}

namespace {

// `code` with its dark and light modules in the given greys.
QImage toned(const QImage& code, int dark, int light) {
    QImage out = code;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qGray(code.pixel(x, y)) < 128 ? qRgb(dark, dark, dark) : qRgb(light, light, light));
    return out;
}

} // namespace

TEST(QRCodeDetector, ReadsSmallCodesBesideOneReadAtOnceAndFaintOnes) {
    // A large QR code is read from the whole picture and painted over before
    // the window and blob searches; a small Aztec or Data Matrix symbol just
    // beside it must survive that, and a faint one must not pass for flat.
    const QImage qr = codeImage(ZXing::BarcodeFormat::QRCode, "https://example.org/big", 320, 320);
    const QImage aztec = codeImage(ZXing::BarcodeFormat::Aztec, "small aztec", 100, 100);
    const QImage matrix = codeImage(ZXing::BarcodeFormat::DataMatrix, "small matrix payload 42", 100, 100);
    struct Case {
        QImage small;
        QPoint at;
        const char* text;
        bool withQR;
    };
    // The first three leave 4 px between the image edges: right of the QR code, left of it and
    // above it. The last stands alone with greys 150 and 190, a contrast of 40 out of 255.
    const Case cases[] = {
        {aztec, {800 + 320 + 4, 420}, "small aztec", true},
        {matrix, {800 - 100 - 4, 420 + 220}, "small matrix payload 42", true},
        {aztec, {800 + 110, 420 - 100 - 4}, "small aztec", true},
        {toned(aztec, 150, 190), {1700, 90}, "small aztec", false},
    };
    for (const auto& c : cases) {
        QImage canvas(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
        canvas.fill(qRgb(240, 242, 245));
        QPainter painter(&canvas);
        if (c.withQR) painter.drawImage(QPoint(800, 420), qr);
        painter.drawImage(c.at, c.small);
        painter.end();
        auto found = payloads(canvas);
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected{c.text};
        // Goes in front because the found list is sorted and "https" comes before "small".
        if (c.withQR) expected.insert(expected.begin(), "https://example.org/big");
        EXPECT_EQ(found, expected) << c.text << " at " << c.at.x() << "," << c.at.y();
    }
}
