/*
 * Checks what the renderer writes and reads by round trips: a ramp image is exported in a format,
 * loaded again and compared by its mean channel difference. PDF takes a detour through pdftoppm,
 * since the page must be rasterised before it can be compared. The remaining tests cover the
 * limits on quality, PNG encoding in memory, the creation of folders and the kind of error each
 * failure raises. Files go into a temporary folder that belongs to the test, while the renderer is
 * one shared instance.
 */
#include <fstream>

#include <QProcess>
#include <gtest/gtest.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "Platform/AtomicFile.hpp"
#include "RenderTestSupport.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"
#include "support/TestEnvironment.hpp"

using namespace rendertest;

namespace {

AnnotationAndBeautifyRenderer& renderer() { return AnnotationAndBeautifyRenderer::shared(); }

// Mean absolute difference per channel of two same-size images.
double meanDifference(const QImage& a, const QImage& b) {
    // The loop walks the size of the first image and the result divides by its area, so callers
    // assert equal, non-empty sizes first.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += colorDistance(a.pixelColor(x, y), b.pixelColor(x, y));
    // colorDistance adds up four channels, hence the 4: for 96 × 64 pixels the sum is divided by
    // 24576.
    return sum / (4.0 * a.width() * a.height());
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(ImageExport, EveryFormatReadsBackAsTheImage) {
    testsupport::TempDir dir;
    const QImage image = rampImage(96, 64);
    struct Case {
        VeskImageOutputFormat format;
        const char* name;
        // Highest mean difference allowed, in levels of 0 to 255. The lossless formats must come
        // back exactly, so theirs is 0.
        double tolerance;
    };
    // The folders a/b do not exist yet, so the first case also requires the export to create them.
    const Case cases[] = {
        {VeskImageOutputFormat::png, "a/b/out.png", 0},
        {VeskImageOutputFormat::tiff, "out.tiff", 0},
        {VeskImageOutputFormat::jpeg, "out.jpg", 4},
        {VeskImageOutputFormat::heic, "out.heic", 6},
    };
    for (const auto& c : cases) {
        renderer().exportImage(image, dir / c.name, c.format, 0.9);
        const QImage back = renderer().loadCGImage(dir / c.name);
        ASSERT_EQ(back.size(), image.size()) << c.name;
        EXPECT_LE(meanDifference(back, image), c.tolerance) << c.name;
    }
    // A PDF page is rasterised by poppler at 72 dpi: one pixel per point.
    renderer().exportImage(image, dir / "out.pdf", VeskImageOutputFormat::pdf, 0.9);
    EXPECT_EQ(fileBytes(dir / "out.pdf").substr(0, 5), "%PDF-");
    QProcess poppler;
    // With -singlefile pdftoppm adds no page number to the output name, so "page" becomes
    // page.png.
    poppler.start("pdftoppm", {"-png", "-r", "72", "-singlefile", QString::fromStdString((dir / "out.pdf").string()),
                               QString::fromStdString((dir / "page").string())});
    ASSERT_TRUE(poppler.waitForFinished(30000));
    ASSERT_EQ(poppler.exitCode(), 0);
    const QImage page = renderer().loadCGImage(dir / "page.png");
    ASSERT_EQ(page.size(), image.size());
    EXPECT_LE(meanDifference(page, image), 3);
}

TEST(ImageExport, QualityIsLimitedToATenthThroughOne) {
    testsupport::TempDir dir;
    const QImage image = rampImage(64, 64);
    const std::pair<double, double> cases[] = {{0, 0.1}, {-3, 0.1}, {5, 1.0}};
    for (const auto& [asked, used] : cases) {
        renderer().exportImage(image, dir / "asked.jpg", VeskImageOutputFormat::jpeg, asked);
        renderer().exportImage(image, dir / "used.jpg", VeskImageOutputFormat::jpeg, used);
        // Equal bytes show that the out-of-range quality was encoded as the limit itself: 0 and -3
        // as 0.1, 5 as 1.0.
        EXPECT_EQ(fileBytes(dir / "asked.jpg"), fileBytes(dir / "used.jpg")) << asked;
    }
    // The quality does reach the encoder, so the equalities above mean something.
    renderer().exportImage(image, dir / "low.jpg", VeskImageOutputFormat::jpeg, 0.1);
    // used.jpg still holds the last case, quality 1.0, so the order of the cases matters here.
    EXPECT_LT(fileBytes(dir / "low.jpg").size(), fileBytes(dir / "used.jpg").size());
}

TEST(ImageExport, PNGBytesDecodeToThePixels) {
    const QImage image = rampImage(33, 17);
    const std::string bytes = renderer().encodePNG(image);
    // A PNG signature starts with one non-ASCII byte; the letters follow at offset 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const QImage decoded =
        QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    ASSERT_EQ(decoded.size(), image.size());
    EXPECT_EQ(meanDifference(decoded, image), 0);
    try {
        renderer().encodePNG(QImage());
        FAIL() << "no error";
    } catch (const GlimraError& error) {
        EXPECT_EQ(error.kind(), GlimraError::Kind::exportFailed);
    }
}

TEST(ImageExport, SavePNGCreatesFoldersAndReportsUnwritablePlaces) {
    testsupport::TempDir dir;
    const QImage image = solidImage(8, 8, QColor(10, 200, 30));
    renderer().savePNG(image, dir / "x" / "y" / "shot.png");
    EXPECT_EQ(renderer().loadCGImage(dir / "x" / "y" / "shot.png").pixelColor(3, 3), QColor(10, 200, 30));
    // A regular file stands where the path needs a folder, which fails whatever the user's
    // permissions are. The temporary stream closes at the end of the statement, so the file exists
    // before savePNG runs.
    std::ofstream(dir / "file") << "not a folder";
    EXPECT_THROW(renderer().savePNG(image, dir / "file" / "shot.png"), platform::FileError);
}

TEST(ImageExport, LoadingSomethingThatIsNoImageFails) {
    testsupport::TempDir dir;
    std::ofstream(dir / "notes.png") << "plain text, not a picture";
    for (const auto& path : {dir / "notes.png", dir / "missing.png"}) {
        try {
            renderer().loadCGImage(path);
            // ADD_FAILURE lets the loop go on to the second path, where FAIL would end the test.
            ADD_FAILURE() << path << ": no error";
        } catch (const GlimraError& error) {
            EXPECT_EQ(error.kind(), GlimraError::Kind::invalidImage) << path;
        }
    }
}
