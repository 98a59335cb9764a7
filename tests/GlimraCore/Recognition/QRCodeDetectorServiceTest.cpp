#include <QPainter>
#include <QTransform>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

namespace {

QImage codeImage(ZXing::BarcodeFormat format, const std::string& text, int width, int height) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A light "screenshot" with the code pasted at a position.
QImage canvasWith(const QImage& code, QPoint at, QSize size = {800, 600}) {
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(qRgb(240, 242, 245));
    QPainter(&canvas).drawImage(at, code);
    return canvas;
}

struct CodeCase { ZXing::BarcodeFormat format; const char* text; int width; int height; const char* name; };

} // namespace

TEST(QRCodeDetector, ReadsTheSevenKindsWithTheirNames) {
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
        const auto found = QRCodeDetectorService::shared().detect(canvasWith(codeImage(c.format, c.text, c.width, c.height), {100, 100}));
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].payload, c.text) << c.name;
        EXPECT_EQ(found[0].symbology, c.name);
    }
}

TEST(QRCodeDetector, IgnoresOtherKinds) {
    const auto code39 = codeImage(ZXing::BarcodeFormat::Code39, "CODE39", 400, 120);
    const auto upca = codeImage(ZXing::BarcodeFormat::UPCA, "036000291452", 300, 120);
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(canvasWith(code39, {50, 50})).empty());
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(canvasWith(upca, {50, 50})).empty());
}

TEST(QRCodeDetector, ReportsARepeatedPayloadOnceWithABottomLeftBox) {
    const QImage code = codeImage(ZXing::BarcodeFormat::QRCode, "  same text \n", 160, 160);
    QImage canvas = canvasWith(code, {0, 0});
    QPainter(&canvas).drawImage(QPoint(600, 400), code);
    const auto found = QRCodeDetectorService::shared().detect(canvas);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].payload, "same text");
    // Whichever copy was reported, its box lies inside one of the two pasted squares.
    const QRectF box = found[0].boundingBox;
    const bool topLeft = box.left() < 0.25 && box.bottom() > 0.7;
    const bool bottomRight = box.left() > 0.7 && box.top() < 0.35;
    EXPECT_TRUE(topLeft || bottomRight) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
}

TEST(QRCodeDetector, TopLeftCodeHasAHighY) {
    const auto found = QRCodeDetectorService::shared().detect(
        canvasWith(codeImage(ZXing::BarcodeFormat::QRCode, "corner", 160, 160), {0, 0}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GT(found[0].boundingBox.y() + found[0].boundingBox.height(), 0.9);
    EXPECT_LT(found[0].boundingBox.x(), 0.1);
}

TEST(QRCodeDetector, BlankPayloadsAndEmptyImagesGiveNothing) {
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(canvasWith(codeImage(ZXing::BarcodeFormat::QRCode, "   ", 160, 160), {10, 10})).empty());
    EXPECT_TRUE(QRCodeDetectorService::shared().detect(QImage()).empty());
}

TEST(DetectedBarcodePayload, WebLinksAreHTTPAndHTTPSOnly) {
    const std::pair<const char*, bool> cases[] = {
        {" https://example.org/x ", true}, {"HTTPS://EXAMPLE.ORG", true}, {"http://a.b", true},
        {"mailto:me@example.org", false}, {"tel:+905551112233", false}, {"plain text", false},
        {"example.org", false}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
    };
    for (const auto& [text, isWeb] : cases) {
        const DetectedBarcodePayload p{QUuid::createUuid(), text, "QR", {}};
        EXPECT_EQ(p.webURL().has_value(), isWeb) << text;
    }
}

TEST(QRCodeDetector, ReadsABarcodeStandingOnItsSide) {
    const QImage upright = codeImage(ZXing::BarcodeFormat::Code128, "SIDEWAYS-42", 400, 120);
    const QImage turned = upright.transformed(QTransform().rotate(90));
    const auto found = QRCodeDetectorService::shared().detect(canvasWith(turned, {600, 100}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].payload, "SIDEWAYS-42");
    EXPECT_GT(found[0].boundingBox.height(), found[0].boundingBox.width());
    EXPECT_GT(found[0].boundingBox.x(), 0.7);
}
