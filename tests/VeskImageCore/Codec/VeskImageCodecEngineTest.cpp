/*
 * Checks the codec engine by round trips: pictures are painted in memory, written into a temporary
 * folder, loaded back through the engine and compared by size, pixels and metadata. Inputs the
 * engine doesn't write itself come from Qt's writers, giflib or the fixture's Exif builder, and
 * PDF pages are measured with pdfinfo and rasterised with pdftoppm, so both tools must be
 * installed. Comparisons after lossy coding use areas inside one flat colour. The tests share no
 * state, and those that touch the disk own a TempDir, so they can run in any order.
 */
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "support/TestEnvironment.hpp"

using imagefixture::at;
using imagefixture::RGBA;
using testsupport::TempDir;

namespace {

// Four quadrants of distinct colours and one half-transparent pixel.
QImage quadrants(int width, int height) {
    // The bottom-right quadrant is never painted and keeps this white. All pixels are opaque here;
    // a test that wants a translucent one puts it in afterwards.
    QImage image = imagefixture::solid(width, height, Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 40, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 180, 60));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(40, 60, 200));
    painter.end();
    return image;
}

// Runs pdfinfo and condenses its report to text such as "1 page, 300 x 200", sizes in points. If
// the tool fails to start or prints something else, the result is "unparsed: " plus the output, so
// the failing comparison shows what came back.
std::string pdfPageSize(const std::filesystem::path& pdf) {
    QProcess process;
    process.start("pdfinfo", {QString::fromStdString(pdf.string())});
    process.waitForFinished(20000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const auto match = QRegularExpression(R"(Pages:\s+(\d+)[\s\S]*Page size:\s+([\d.]+ x [\d.]+) pts)").match(out);
    if (!match.hasMatch()) return "unparsed: " + out.toStdString();
    return match.captured(1).toStdString() + " page, " + match.captured(2).toStdString();
}

} // namespace

TEST(VeskImageOutputFormat, DescribesTheFiveFormats) {
    struct Row {
        VeskImageOutputFormat format;
        const char* name;
        const char* ext;
        bool lossy;
    };
    const Row rows[] = {{VeskImageOutputFormat::png, "PNG", "png", false},
                        {VeskImageOutputFormat::jpeg, "JPEG", "jpg", true},
                        {VeskImageOutputFormat::heic, "HEIC", "heic", true},
                        {VeskImageOutputFormat::tiff, "TIFF", "tiff", false},
                        {VeskImageOutputFormat::pdf, "PDF", "pdf", false}};
    // The loop indexes allCases() by row number, so the counts must agree before it starts and the
    // rows must follow the order of allCases(). A new format fails here until it gets a row.
    ASSERT_EQ(platform::allCases<VeskImageOutputFormat>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(platform::allCases<VeskImageOutputFormat>()[i], row.format) << row.name;
        EXPECT_EQ(veskimage::displayName(row.format), row.name);
        EXPECT_EQ(veskimage::fileExtension(row.format), row.ext) << row.name;
        EXPECT_EQ(veskimage::supportsLossyQuality(row.format), row.lossy) << row.name;
        EXPECT_EQ(platform::JSON(row.format).get<VeskImageOutputFormat>(), row.format) << row.name;
    }
    EXPECT_THROW(platform::JSON("gif").get<VeskImageOutputFormat>(), std::exception);
}

TEST(VeskImageEncodeOptions, ClampsQualityOnlyWhenConstructed) {
    // The constructor holds quality within 0.1 to 1: 0 and -3 are both raised to 0.1, 1.7 is
    // lowered to 1 and 0.55 passes unchanged.
    const std::pair<double, double> cases[] = {{0, 0.1}, {0.1, 0.1}, {0.55, 0.55}, {1, 1}, {1.7, 1}, {-3, 0.1}};
    for (const auto& [given, stored] : cases)
        EXPECT_EQ(VeskImageEncodeOptions(VeskImageOutputFormat::jpeg, given, false).quality, stored) << given;

    // Decoding bypasses that clamp, so a stored 0 stays 0. A missing maxDimension simply means no
    // limit, but a missing quality is an error.
    const auto decoded = platform::json::parse(R"({"format":"png","quality":0,"stripGPSAndSensitiveEXIF":false})")
                             .get<VeskImageEncodeOptions>();
    EXPECT_EQ(decoded.quality, 0);
    EXPECT_FALSE(decoded.maxDimension.has_value());
    EXPECT_THROW(
        platform::json::parse(R"({"format":"png","stripGPSAndSensitiveEXIF":false})").get<VeskImageEncodeOptions>(),
        std::exception);

    const VeskImageEncodeOptions withLimit(VeskImageOutputFormat::heic, 0.8, true, 640);
    const platform::JSON json = withLimit;
    EXPECT_EQ(json.at("maxDimension"), 640);
    EXPECT_EQ(json.get<VeskImageEncodeOptions>(), withLimit);
    // Without a limit the key is left out altogether, not written as null.
    EXPECT_FALSE(platform::JSON(VeskImageEncodeOptions(VeskImageOutputFormat::png, 1, false)).contains("maxDimension"));
}

TEST(VeskImageCodecEngine, WritesEveryFormatAndReadsItBack) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    QImage source = quadrants(300, 200);
    // The translucent pixel sits in the last corner, outside both compared rectangles, so the loss
    // of alpha in JPEG can't disturb their result.
    imagefixture::put(source, 299, 199, {64, 32, 0, 128}); // premultiplied, half transparent

    struct Row {
        VeskImageOutputFormat format;
        int tolerance;
    };
    const Row rows[] = {{VeskImageOutputFormat::png, 0},
                        {VeskImageOutputFormat::tiff, 1},
                        {VeskImageOutputFormat::jpeg, 24},
                        {VeskImageOutputFormat::heic, 24}};
    for (const Row& row : rows) {
        const std::string ext(veskimage::fileExtension(row.format));
        const auto path = dir / "nested" / "deeper" / ("shot." + ext);
        codec.write(source, path, VeskImageEncodeOptions(row.format, 0.95, true));
        const QImage back = codec.loadCGImage(path);
        // Asserted, because at() reads scan lines unchecked and would run past the end of a
        // smaller image.
        ASSERT_EQ(back.size(), source.size()) << ext;
        EXPECT_EQ(back.format(), QImage::Format_RGBA8888_Premultiplied) << ext;
        // Compare away from colour edges, where lossy codecs smear.
        const QRect inner(20, 20, 100, 60);
        EXPECT_LE(imagefixture::maxChannelDifference(back.copy(inner), source.copy(inner)), row.tolerance) << ext;
        EXPECT_LE(imagefixture::maxChannelDifference(back.copy(inner.translated(150, 100)),
                                                     source.copy(inner.translated(150, 100))),
                  row.tolerance)
            << ext;
        // JPEG has no alpha channel and HEIC is not checked for it, so only the lossless formats
        // must bring back the alpha. Colour gets a tolerance of 1 for rounding between
        // premultiplied and straight alpha.
        if (row.format == VeskImageOutputFormat::png || row.format == VeskImageOutputFormat::tiff) {
            const RGBA translucent = at(back, 299, 199);
            EXPECT_EQ(translucent.a, 128) << ext;
            EXPECT_NEAR(translucent.r, 64, 1) << ext;
        }
    }

    const auto pdf = dir / "page.pdf";
    codec.write(source, pdf, VeskImageEncodeOptions(VeskImageOutputFormat::pdf, 1, false));
    EXPECT_EQ(pdfPageSize(pdf), "1 page, 300 x 200");
    // The page holds the pixels losslessly: rasterised at 72 dpi it gives them back.
    QProcess raster;
    // The page has one point per pixel, so 72 dpi gives the original size again. -singlefile keeps
    // the page number out of the name, so the output is exactly page.png.
    raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                              QString::fromStdString((dir / "page").string())});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage page = codec.loadCGImage(dir / "page.png");
    ASSERT_EQ(page.size(), source.size());
    for (const QRect area : {QRect(5, 5, 140, 90), QRect(155, 105, 140, 90), QRect(5, 105, 140, 90)})
        EXPECT_LE(imagefixture::maxChannelDifference(page.copy(area), source.copy(area)), 1)
            << area.x() << "," << area.y() << " " << at(page, area.x(), area.y()).r << " vs "
            << at(source, area.x(), area.y()).r;
    // The limit applies to the longer side: 300 shrinks to 100, and 200 · 100 / 300 = 66.67 rounds
    // to 67. Writing to the same path also replaces the earlier page.
    codec.write(source, pdf, VeskImageEncodeOptions(VeskImageOutputFormat::pdf, 1, false, 100));
    EXPECT_EQ(pdfPageSize(pdf), "1 page, 100 x 67");
}

TEST(VeskImageCodecEngine, ReadsTheOtherInputFormats) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    const QImage source = quadrants(40, 30);
    for (const char* ext : {"webp", "bmp", "tif"}) {
        const auto path = dir / (std::string("input.") + ext);
        QImageWriter writer(QString::fromStdString(path.string()));
        if (std::string(ext) == "webp") writer.setQuality(100);
        ASSERT_TRUE(writer.write(source.convertToFormat(QImage::Format_ARGB32))) << ext;
        const QImage back = codec.loadCGImage(path);
        ASSERT_EQ(back.size(), source.size()) << ext;
        EXPECT_LE(imagefixture::maxChannelDifference(back.copy(2, 2, 16, 11), source.copy(2, 2, 16, 11)), 8) << ext;
        EXPECT_TRUE(VeskImageCodecEngine::supportedInputExtensions().count(ext)) << ext;
    }
    EXPECT_EQ(VeskImageCodecEngine::supportedInputExtensions().size(), 18u);

    // Qt reads GIF but can't write it: giflib makes a 4 × 2 two-colour picture.
    const auto gifPath = dir / "input.gif";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(gifPath.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    const GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    // giflib needs this order: screen descriptor with the shared colour map, image descriptor,
    // then the lines. The null map below makes the image use the shared one.
    ASSERT_EQ(EGifPutScreenDesc(gif, 4, 2, 1, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr), GIF_OK);
    GifPixelType rows[2][4] = {{0, 0, 1, 1}, {1, 1, 0, 0}};
    for (auto& row : rows) ASSERT_EQ(EGifPutLine(gif, row, 4), GIF_OK);
    // Closing writes the end of the file, so it must come before the engine reads it. giflib keeps
    // its own copy of the map, so ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    const QImage fromGIF = codec.loadCGImage(gifPath);
    ASSERT_EQ(fromGIF.size(), QSize(4, 2));
    EXPECT_EQ(at(fromGIF, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(fromGIF, 0, 1), (RGBA{0, 0, 255, 255}));
}

TEST(VeskImageCodecEngine, LossyQualityReachesTheEncoder) {
    const VeskImageCodecEngine codec;
    QImage noisy(256, 256, QImage::Format_RGBA8888_Premultiplied);
    // A fixed formula gives detail that compresses badly yet is the same on every run; x = 10, y =
    // 5 gives {135, 50, 15, 255}.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            imagefixture::put(noisy, x, y, {(x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256, 255});
    for (auto format : {VeskImageOutputFormat::jpeg, VeskImageOutputFormat::heic}) {
        const auto low = codec.encode(noisy, VeskImageEncodeOptions(format, 0.1, false));
        const auto high = codec.encode(noisy, VeskImageEncodeOptions(format, 1.0, false));
        // 0.1 and 1.0 are the ends of the allowed range. The better file must be more than twice
        // as large, so a quality setting that got lost on the way would fail.
        EXPECT_LT(low.size() * 2, high.size()) << veskimage::displayName(format);
    }
}

TEST(VeskImageCodecEngine, AppliesTheRecordedOrientation) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    // Left half red, right half blue; orientation 6 means "rotate 90° clockwise to view".
    QImage stored = imagefixture::solid(64, 32, QColor(0, 0, 255));
    QPainter(&stored).fillRect(0, 0, 32, 32, QColor(255, 0, 0));
    imagefixture::writeFile(
        dir / "turned.jpg",
        imagefixture::jpegWithExif(stored, {.orientation = 6, .cameraModel = std::nullopt, .gps = false}));

    const QImage upright = codec.loadCGImage(dir / "turned.jpg");
    // Turning clockwise swaps the sides and brings the stored left edge to the top, so red fills
    // rows 0 to 31 and blue the rest; a turn the other way would put red at the bottom.
    ASSERT_EQ(upright.size(), QSize(32, 64));
    const RGBA top = at(upright, 16, 8);
    const RGBA bottom = at(upright, 16, 56);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
}

TEST(VeskImageCodecEngine, ConvertsProfiledPixelsToSrgb) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    QImage wide(8, 8, QImage::Format_RGB32);
    wide.fill(QColor(100, 150, 200));
    // This only tags the image; the bytes stay 100, 150, 200 and now mean ProPhoto colours. Saving
    // as PNG carries the profile along.
    wide.setColorSpace(QColorSpace(QColorSpace::ProPhotoRgb));
    ASSERT_TRUE(wide.save(QString::fromStdString((dir / "wide.png").string())));

    const QImage loaded = codec.loadCGImage(dir / "wide.png");
    const QColor expected =
        QColorSpace(QColorSpace::ProPhotoRgb).transformationToColorSpace(QColorSpace::SRgb).map(QColor(100, 150, 200));
    const RGBA got = at(loaded, 4, 4);
    EXPECT_NEAR(got.r, expected.red(), 2);
    EXPECT_NEAR(got.g, expected.green(), 2);
    EXPECT_NEAR(got.b, expected.blue(), 2);
    // Ignoring the profile would leave 100 and 200 as they were and make this sum 0.
    EXPECT_GT(std::abs(got.r - 100) + std::abs(got.b - 200), 20) << "the profile was ignored";
}

TEST(VeskImageCodecEngine, RefusesWhatItCannotDecode) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    imagefixture::writeFile(dir / "notes.txt", "just some words, not pixels\n");
    imagefixture::writeFile(dir / "IMG_0001.CR2", std::string(4096, '\x42'));
    for (const char* name : {"notes.txt", "IMG_0001.CR2", "missing.png"}) {
        try {
            (void)codec.loadCGImage(dir / name);
            ADD_FAILURE() << name << " decoded";
        } catch (const VeskImageCoreError& error) {
            EXPECT_EQ(error.kind(), VeskImageCoreError::Case::unreadableImage);
            // The message carries just the file name, without the folder, and is the same for a
            // bad file and a missing one.
            EXPECT_EQ(error.errorDescription(), std::string("Could not decode image: ") + name);
        }
    }
}

TEST(VeskImageCodecEngine, SummarisesMetadataAndDropsItOnExport) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    const auto tagged = dir / "tagged.jpg";
    imagefixture::writeFile(
        tagged, imagefixture::jpegWithExif(imagefixture::solid(40, 30, Qt::darkCyan),
                                           {.orientation = std::nullopt, .cameraModel = "Vesk Test Cam", .gps = true}));
    const auto summary = codec.inspectMetadata(tagged);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->width, 40);
    EXPECT_EQ(summary->height, 30);
    EXPECT_TRUE(summary->hasGPS);
    EXPECT_EQ(summary->cameraModel, "Vesk Test Cam");
    EXPECT_FALSE(summary->hasAlpha);

    const QImage pixels = codec.loadCGImage(tagged);
    for (auto format : {VeskImageOutputFormat::jpeg, VeskImageOutputFormat::png, VeskImageOutputFormat::heic,
                        VeskImageOutputFormat::tiff}) {
        const auto out = dir / ("clean." + std::string(veskimage::fileExtension(format)));
        codec.write(pixels, out, VeskImageEncodeOptions(format, 0.9, true));
        const auto written = codec.inspectMetadata(out);
        ASSERT_TRUE(written) << out;
        EXPECT_FALSE(written->hasGPS) << out;
        EXPECT_FALSE(written->cameraModel.has_value()) << out;
        EXPECT_EQ(imagefixture::readFile(out).find("Vesk Test Cam"), std::string::npos) << out;
    }

    // A missing file gives an empty result here, whereas loadCGImage throws for it.
    EXPECT_FALSE(codec.inspectMetadata(dir / "absent.png").has_value());
    QImage plain(10, 12, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    // 2835 dots per metre · 0.0254 = 72.009 dpi, which the summary must report as 72.
    plain.setDotsPerMeterX(2835);
    plain.setDotsPerMeterY(2835);
    ASSERT_TRUE(plain.save(QString::fromStdString((dir / "plain.png").string())));
    const auto png = codec.inspectMetadata(dir / "plain.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->colorSpaceName, "RGB");
    EXPECT_TRUE(png->hasAlpha);
    EXPECT_EQ(png->dpi, 72);
    EXPECT_EQ(png->width, 10);
}

TEST(VeskImageCodecEngine, LeavesNoSourceTextInTheOutput) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    QImage source = imagefixture::solid(16, 16, Qt::red);
    // Qt saves image text in PNG files and restores it on reading, so the note would reach the
    // output if neither loading nor encoding dropped it.
    source.setText("Comment", "private-note-4711");
    ASSERT_TRUE(source.save(QString::fromStdString((dir / "noted.png").string())));
    const QImage loaded = codec.loadCGImage(dir / "noted.png");
    for (auto format : platform::allCases<VeskImageOutputFormat>()) {
        const auto bytes = codec.encode(loaded, VeskImageEncodeOptions(format, 0.9, true));
        EXPECT_EQ(bytes.find("private-note-4711"), std::string::npos) << veskimage::displayName(format);
    }
}

TEST(VeskImageCodecEngine, WriteReplacesAtomicallyAndCreatesFolders) {
    const VeskImageCodecEngine codec;
    TempDir dir;
    const auto path = dir / "a" / "b" / "c" / "out.png";
    codec.write(imagefixture::solid(4, 4, Qt::red), path, VeskImageEncodeOptions(VeskImageOutputFormat::png, 1, false));
    codec.write(imagefixture::solid(6, 5, Qt::blue), path,
                VeskImageEncodeOptions(VeskImageOutputFormat::png, 1, false));
    EXPECT_EQ(codec.loadCGImage(path).size(), QSize(6, 5));

    const auto failed = dir / "x" / "never.png";
    // A null image can't be encoded, and the failure must come before the target folder is
    // created, so nothing is left behind.
    EXPECT_THROW(codec.write(QImage(), failed, VeskImageEncodeOptions(VeskImageOutputFormat::png, 1, false)),
                 VeskImageCoreError);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(VeskImageCodecEngine, FitsAndResizes) {
    const VeskImageCodecEngine codec;
    struct Fit {
        QSize source;
        std::int64_t limit;
        QSize expected;
    };
    // The limit applies to the longer side and the shorter one follows the ratio. The first row is
    // raised from 10 to 16, giving 16 × 8; the last is already small enough and isn't enlarged.
    const Fit fits[] = {
        {{100, 50}, 10, {16, 8}},     // the limit never goes below 16
        {{300, 200}, 100, {100, 67}}, // 66.67 rounds up
        {{1000, 25}, 100, {100, 3}},  // 2.5 rounds away from zero
        {{20, 4000}, 100, {1, 100}},  // never narrower than one pixel
        {{300, 200}, 400, {300, 200}},
    };
    for (const Fit& fit : fits) {
        const QImage image = imagefixture::solid(fit.source.width(), fit.source.height(), Qt::gray);
        const QImage fitted = codec.aspectFittedResize(image, fit.limit);
        EXPECT_EQ(fitted.size(), fit.expected) << fit.source.width() << "x" << fit.source.height() << " @" << fit.limit;
    }
    const QImage image = imagefixture::solid(300, 200, Qt::gray);
    // Equal cache keys mean that the same pixel data is shared: nothing was scaled or copied.
    EXPECT_EQ(codec.aspectFittedResize(image, 400).cacheKey(), image.cacheKey());
    EXPECT_EQ(codec.resize(image, 300, 200).cacheKey(), image.cacheKey());
    // resize() raises each side to at least 1, and it doesn't keep the ratio, as 300 × 200 to 30 ×
    // 90 shows.
    EXPECT_EQ(codec.resize(image, 0, -5).size(), QSize(1, 1));
    EXPECT_EQ(codec.resize(image, 30, 90).size(), QSize(30, 90));
}

TEST(VeskImageCodecEngine, CountsHistogramBinsOfPremultipliedSamples) {
    const VeskImageCodecEngine codec;
    // A flat picture puts all its samples in one bin, and that bin is expected to be scaled to 1.0
    // whatever the pixel count.
    const auto oneHot = [](std::size_t size, std::size_t index) {
        std::vector<double> v(size, 0.0);
        v[index] = 1.0;
        return v;
    };
    // 200·8/256 = 6, 100·8/256 = 3, 50·8/256 = 1, luma 117.65 → 118 → 3.
    const auto flat = codec.computeHistogram(imagefixture::solid(30, 30, QColor(200, 100, 50)), 3);
    // Asking for 3 bins gives 8, the least the engine uses. The members are compared in the order
    // red, green, blue, luma.
    EXPECT_EQ(flat, (VeskImageRGBHistogram{oneHot(8, 6), oneHot(8, 3), oneHot(8, 1), oneHot(8, 3)}));

    // A 1 × 1 image still fills one bin; 64 bins separate 200 from 203.
    const auto tiny = codec.computeHistogram(imagefixture::solid(1, 1, QColor(203, 0, 0)), 64);
    // 203 · 64 / 256 = 50.75, truncated to bin 50.
    EXPECT_EQ(tiny.red, oneHot(64, 50));

    // Half-transparent white is counted as its premultiplied bytes (128).
    const auto veiled = codec.computeHistogram(imagefixture::solid(20, 20, QColor(255, 255, 255, 128)), 16);
    EXPECT_EQ(veiled.green, oneHot(16, 8));
    // A null image gives zeros instead of failing, again with at least 8 bins.
    EXPECT_EQ(codec.computeHistogram(QImage(), 4).red, std::vector<double>(8, 0.0));
}

TEST(VeskImageCodecEngine, ExtractsDominantPalette) {
    const VeskImageCodecEngine codec;
    QImage halves = imagefixture::solid(48, 48, QColor(0, 0, 255));
    QPainter(&halves).fillRect(0, 0, 24, 48, QColor(255, 0, 0));
    auto two = codec.extractDominantHexPalette(halves, 2);
    // Both colours cover 24 columns, so neither comes first by count; sorting makes the comparison
    // independent of that tie.
    std::sort(two.begin(), two.end());
    EXPECT_EQ(two, (std::vector<std::string>{"#0000FF", "#FF0000"}));
    // A count of 0 is raised to 1.
    EXPECT_EQ(codec.extractDominantHexPalette(halves, 0).size(), 1u);

    // One bucket: 16 rows of 30 and 24 rows of 16 average 21.6, truncated to 21 (0x15);
    // the fuller bucket comes first.
    QImage mixed = imagefixture::solid(48, 48, QColor(16, 0, 0));
    QPainter(&mixed).fillRect(0, 0, 48, 24, QColor(30, 0, 0));
    // The later fills cover the earlier ones: rows 0 to 7 end up green, 8 to 23 have red 30 and 24
    // to 47 red 16. That is 40 rows against 8, and (16 · 30 + 24 · 16) / 40 = 21.6.
    QPainter(&mixed).fillRect(0, 0, 48, 8, QColor(0, 200, 0));
    EXPECT_EQ(codec.extractDominantHexPalette(mixed, 5), (std::vector<std::string>{"#150000", "#00C800"}));

    // Pixels count from alpha 33 up.
    QImage faint = imagefixture::solid(48, 48, Qt::transparent);
    // fill() overwrites the pixels without blending, so the alpha is exactly 32 here and 33 below.
    // At 32 no pixel counts and the palette is empty, not black.
    faint.fill(QColor(0, 0, 0, 32));
    EXPECT_TRUE(codec.extractDominantHexPalette(faint, 3).empty());
    faint.fill(QColor(0, 0, 0, 33));
    EXPECT_EQ(codec.extractDominantHexPalette(faint, 3).size(), 1u);
}
