// Reading picture files within a pixel cap: the header decides before any
// pixel is decoded, and the cap's own size still opens.

#include <fstream>

#include <QImage>
#include <gtest/gtest.h>

#include "GlimraCore/Render/PictureFileReader.hpp"
#include "Platform/JPEGScans.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// The cap counts pixels, not side lengths. With a cap of 100, 10 × 10 and 100 × 1 open, while 10 ×
// 11 (110) and 101 × 1 (101) are refused.
TEST(PictureFileReader, TheDeclaredSizeDecidesAtTheCap) {
    testsupport::TempDir dir;
    struct Case {
        QSize size;
        bool opens;
    };
    const Case cases[] = {{{10, 10}, true}, {{100, 1}, true}, {{10, 11}, false}, {{101, 1}, false}};
    for (const Case& c : cases) {
        const auto file = dir / "picture.png";
        QImage picture(c.size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
        const std::string what = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        if (c.opens) {
            EXPECT_EQ(glimra::decodePictureFile(file, 100).size(), c.size) << what;
            continue;
        }
        try {
            glimra::decodePictureFile(file, 100);
            ADD_FAILURE() << what << " opened";
        } catch (const glimra::PictureTooLargeError& error) {
            // The error must carry the size that was refused and the cap in force, so a caller can
            // tell the user both.
            EXPECT_EQ(error.declaredSize(), c.size) << what;
            EXPECT_EQ(error.maxPixels(), 100) << what;
        }
    }
}

// Unreadable content and a missing file give a null image, not an exception; exceptions are for
// pictures refused by a limit. The .png name does not help the text file.
TEST(PictureFileReader, AFileThatIsNoPictureGivesNoImage) {
    testsupport::TempDir dir;
    const auto file = dir / "notes.png";
    std::ofstream(file) << "not a picture";
    EXPECT_TRUE(glimra::decodePictureFile(file).isNull());
    EXPECT_TRUE(glimra::decodePictureFile(dir / "missing.png").isNull());
}

TEST(PictureFileReader, AJPEGOfTooManyScansIsRefusedWithItsCause) {
    testsupport::TempDir dir;
    const std::string ordinary = testsupport::progressiveJPEG({40, 30});
    const auto many = dir / "many.jpg";
    // One scan above the limit is the smallest count that must be refused. The temporary stream
    // closes at the end of the statement, so the whole file is on disk before it is decoded.
    std::ofstream(many, std::ios::binary) << testsupport::withScans(ordinary, platform::jpeg::kMaxScans + 1);
    try {
        glimra::decodePictureFile(many);
        ADD_FAILURE() << "opened";
    } catch (const glimra::PictureScanLimitError& error) {
        // Both texts are spelt out with the number 500, not built from kMaxScans, so a new limit
        // means new texts here.
        EXPECT_EQ(error.description(VeskLanguage::en), "More than 500 scans in a JPEG (no encoder writes that many)");
        EXPECT_EQ(error.description(VeskLanguage::tr),
                  "JPEG'de 500'den fazla tarama var (hi\u00E7bir kodlay\u0131c\u0131 bu kadar yazmaz)");
    }
    const auto fine = dir / "fine.jpg";
    std::ofstream(fine, std::ios::binary) << ordinary;
    // The same JPEG without the added scans opens, so it was their number that caused the refusal.
    EXPECT_EQ(glimra::decodePictureFile(fine).size(), QSize(40, 30));
}

} // namespace
