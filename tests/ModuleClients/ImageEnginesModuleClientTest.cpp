// The engines on OpenCV and ZXing through their module, as the desktop
// application calls them: the module loads with the first use and gives the
// engines' answers, and without it each engine fails with its own error.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "GlimraCore/Modules/ImageEnginesModule.hpp"
#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "ModuleClients/ModuleClientFixture.hpp"
#include "Platform/SharedModule.hpp"
#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

// Encodes the text as a QR code of 240 by 240 with a margin of 8 and copies the matrix bit by bit:
// a set bit becomes a black pixel, a clear one white. The detector then sees an ordinary RGB
// picture and not the encoder's own matrix.
QImage qrImage(const std::string& text) {
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(8).encode(text, 240, 240);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// Blocks of grey on black, drawn `dx` pixels further right.
QImage blocks(int dx) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Blocks are 24 wide and start 31 apart, which leaves gaps of 7. The modulo scatters their
    // heights: block 4 starts at y = 30 + 188 % 170 = 48. With `dx` at 12 the last block ends at x
    // = 32 + 155 + 24 = 211, so the shift cuts nothing off at the 256 pixel edge.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(20 + dx + i * 31, 30 + (i * 47) % 170, 24, 40, QColor(40 * i + 40, 200, 90));
    return image;
}

bool moduleMapped() { return moduleclients::moduleMapped(glimra::kImageEnginesModuleFile); }

} // namespace

// First in the file: no earlier test of this process has loaded the module.
TEST(ImageEnginesModuleClient, ReadsCodesAndComparesImagesThroughTheModule) {
    if (moduleclients::inChildWithoutModules()) GTEST_SKIP() << "the child runs the missing-module case only";
    EXPECT_FALSE(moduleMapped());
    const auto codes = QRCodeDetectorService::shared().detect(qrImage("https://example.org/harbour"));
    EXPECT_TRUE(moduleMapped());
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes.front().payload, "https://example.org/harbour");
    EXPECT_EQ(codes.front().symbology, "QR");
    ASSERT_TRUE(codes.front().webURL().has_value());
    EXPECT_EQ(codes.front().webURL()->host().toStdString(), "example.org");
    EXPECT_TRUE(codes.front() == codes.front());

    const auto offset = VeskVisionServices::translationalOffset(blocks(0), blocks(12));
    ASSERT_TRUE(offset.has_value());
    // The sign is left open, so an engine may report the shift from either image's point of view;
    // the size must be within 1.5 pixels of the 12 drawn.
    EXPECT_NEAR(std::abs(offset->dx), 12, 1.5);
    const VeskFeaturePrint same = VeskVisionServices::featurePrint(blocks(0));
    // Both prints come from separate renderings of the same picture, so the distance must be close
    // to zero but need not be exactly zero.
    EXPECT_LT(same.distance(VeskVisionServices::featurePrint(blocks(0))), 1e-4f);
    EXPECT_THROW(VeskVisionServices::translationalOffset(QImage(), blocks(0)), VeskVisionError);
}

// Run by the test itself in a tree without lib/glimra.
TEST(ImageEnginesModuleClient, WithoutTheModuleEachEngineFailsWithItsOwnError) {
    // The parent process only starts the child and returns; the checks below run in the child
    // alone.
    if (!moduleclients::inChildWithoutModules()) {
        moduleclients::runWithoutModules("ImageEnginesModuleClient.WithoutTheModuleEachEngineFailsWithItsOwnError");
        return;
    }
    // The text stops at the open bracket because what follows is the loader's own detail, which
    // the test leaves open.
    const std::string reason =
        "the module " + platform::SharedModule::file(glimra::kImageEnginesModuleFile).string() + " cannot be loaded (";
    try {
        QRCodeDetectorService::shared().detect(qrImage("x"));
        ADD_FAILURE() << "codes read without the module";
    } catch (const std::exception& error) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with this text.
        EXPECT_EQ(std::string(error.what()).rfind("QR and barcode reading is unavailable: " + reason, 0), 0u)
            << error.what();
    }
    try {
        VeskVisionServices::featurePrint(blocks(0));
        ADD_FAILURE() << "a feature print without the module";
    } catch (const VeskVisionError& error) {
        EXPECT_EQ(error.code(), VeskVisionError::featurePrintUnavailable);
        EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
    try {
        VeskSuperResolutionEngine().process(blocks(0), {});
        ADD_FAILURE() << "an upscale without the module";
    } catch (const VeskImageCoreError& error) {
        // This engine's error carries the loader's reason in its payload, so the test looks there
        // and not in what().
        EXPECT_NE(error.payload().find(reason), std::string::npos) << error.payload();
    }
}
