// Image, file and text copies against an in-memory clipboard: the mode rules,
// the resolution written into PNG and TIFF, failures that must leave the
// clipboard alone, and reading images back.

#include <cmath>
#include <fstream>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraCore/Clipboard/PNGResolution.hpp"
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;
using Mode = ClipboardImageMode;

QImage solidImage(int width, int height, QColor color = QColor(200, 40, 90)) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// The writer is a temporary that is gone by the end of its statement, so the bytes are complete
// when returned.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The format is detected from the bytes themselves. Unreadable data gives a null image, which then
// fails the size checks.
QImage decoded(const QByteArray& bytes) { return QImage::fromData(bytes); }

// Dots per metre times 0.0254 gives dots per inch, and a point is 1/72 inch: 3024 pixels at 144
// dpi are 1512 points. Images store whole dots per metre, so callers allow a small tolerance.
double pointsWide(const QImage& image) { return image.width() * 72.0 / (image.dotsPerMeterX() * 0.0254); }

// The clipboard holds an older copy that a failing copy must not disturb.
platform::MemoryClipboard clipboardWithText() {
    platform::MemoryClipboard clipboard;
    clipboard.write({{"text/plain", "earlier"}});
    return clipboard;
}

// The service is one object shared by the whole process, so a renderer set in one test would stay
// for the next. TearDown puts the standard renderer back even after a failed assertion.
class SmartClipboardServiceTest : public testing::Test {
protected:
    void TearDown() override { service.setBeautifyRenderer(SmartClipboardService::rendererBeautify()); }
    SmartClipboardService& service = SmartClipboardService::shared();
};

TEST_F(SmartClipboardServiceTest, ModesChooseTheSizeAndTheResolution) {
    struct Case {
        Mode mode;
        double scale;
        int width, height;
        int expectedWidth, expectedHeight;
        int dpi;
        std::optional<BeautifyStyle> style = std::nullopt;
    };
    BeautifyStyle disabled;
    disabled.enabled = false;
    // The compact mode divides by the scale and tags 72 dpi: 3024x1964 at 2 gives 1512x982. It
    // leaves the size alone at scale 1.25 and for the 900x900 image. At scale 3, 901x10 becomes
    // 300x3, while 1000x4 becomes 333x2, not 333x1. The native mode keeps the pixels and tags 72
    // times the scale, so 1.5 gives 108, but 0.5 still gives 72. Beautifying without a style, or
    // with a disabled one, adds no frame.
    const Case cases[] = {
        {Mode::chatCompact1x, 2, 3024, 1964, 1512, 982, 72}, {Mode::chatCompact1x, 1.25, 3024, 1964, 3024, 1964, 72},
        {Mode::chatCompact1x, 2, 900, 900, 900, 900, 72},    {Mode::chatCompact1x, 3, 901, 10, 300, 3, 72},
        {Mode::chatCompact1x, 3, 1000, 4, 333, 2, 72},       {Mode::nativeRetinaPNG, 2, 3024, 1964, 3024, 1964, 144},
        {Mode::nativeRetinaPNG, 0.5, 40, 30, 40, 30, 72},    {Mode::nativeRetinaPNG, 1.5, 40, 30, 40, 30, 108},
        {Mode::beautifiedPNG, 2, 40, 30, 40, 30, 144},       {Mode::beautifiedPNG, 2, 40, 30, 40, 30, 144, disabled},
    };
    for (const auto& c : cases) {
        const std::string row = std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.scale) + " " +
                                std::to_string(c.width) + "x" + std::to_string(c.height);
        platform::MemoryClipboard clipboard;
        const auto result = service.copyImage(solidImage(c.width, c.height), c.mode, c.style, c.scale, clipboard);
        EXPECT_EQ(result.pixelWidth, c.expectedWidth) << row;
        EXPECT_EQ(result.pixelHeight, c.expectedHeight) << row;
        EXPECT_EQ(result.mode, c.mode) << row;

        // PNG is expected before TIFF. The check is fatal because the reads below dereference
        // their results without testing them.
        ASSERT_EQ(clipboard.formats(), (std::vector<std::string>{"image/png", "image/tiff"})) << row;
        const QByteArray png = *clipboard.read("image/png");
        EXPECT_EQ(result.pngByteCount, png.size()) << row;
        const QImage pngImage = decoded(png);
        EXPECT_EQ(pngImage.size(), QSize(c.expectedWidth, c.expectedHeight)) << row;
        const auto ppm = glimra::clipboard::pixelsPerMeter(png.toStdString());
        ASSERT_TRUE(ppm) << row;
        // PNG stores whole pixels per metre, so the expected value is rounded: 72 dpi is 2834.6
        // and becomes 2835, and 144 dpi is 5669.3 and becomes 5669.
        const auto expectedPpm = static_cast<std::uint32_t>(std::llround(c.dpi / 0.0254));
        EXPECT_EQ(ppm->x, expectedPpm) << row;
        EXPECT_EQ(ppm->y, expectedPpm) << row;

        const QImage tiff = decoded(*clipboard.read("image/tiff"));
        EXPECT_EQ(tiff.size(), QSize(c.expectedWidth, c.expectedHeight)) << row;
        // The point width must follow from the TIFF's own resolution tag, so a TIFF with the right
        // pixels but a wrong tag fails here.
        EXPECT_NEAR(pointsWide(tiff), c.expectedWidth * 72.0 / c.dpi, 0.5) << row;
    }
}

TEST_F(SmartClipboardServiceTest, TheTIFFCompanionIsCompressedAndLeftOutForHugeImages) {
    // Half transparent, with a gradient, so pixels and alpha must survive exactly.
    QImage image(1600, 1200, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, 90, x < 800 ? 255 : 128));
    platform::MemoryClipboard clipboard;
    service.copyImage(image, Mode::nativeRetinaPNG, std::nullopt, 2, clipboard);
    const QByteArray tiff = *clipboard.read("image/tiff");
    // The bound is a tenth of the raw size, 768,000 bytes.
    EXPECT_LT(tiff.size(), 1600 * 1200 * 4 / 10); // uncompressed RGBA would be 7.7 MB
    const QImage back = decoded(tiff);
    ASSERT_EQ(back.size(), image.size());
    // The decoder may choose another pixel format, and images of different formats do not compare
    // equal, so the result is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGBA8888_Premultiplied), image);
    EXPECT_NEAR(pointsWide(back), 800, 0.5);

    // Above 40 megapixels only the PNG goes on the clipboard.
    platform::MemoryClipboard huge;
    // 8000 * 5001 is 40,008,000 pixels, just over the limit.
    service.copyImage(solidImage(8000, 5001), Mode::nativeRetinaPNG, std::nullopt, 2, huge);
    EXPECT_EQ(huge.formats(), std::vector<std::string>{"image/png"});
}

TEST_F(SmartClipboardServiceTest, TheCompactCopyKeepsThePicture) {
    QImage image(2000, 1000, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    // The painter is a temporary, so painting has ended before the image is copied.
    QPainter(&image).fillRect(0, 0, 1000, 1000, QColor(0, 0, 255));
    platform::MemoryClipboard clipboard;
    service.copyImage(image, Mode::chatCompact1x, std::nullopt, 2, clipboard);
    const QImage copy = decoded(*clipboard.read("image/png"));
    // The copy is 1000x500 and its colour edge lies at x = 500. Both samples stay far from it, so
    // blending at the edge cannot affect them.
    EXPECT_EQ(copy.pixelColor(100, 250), QColor(0, 0, 255));
    EXPECT_EQ(copy.pixelColor(900, 250), QColor(Qt::white));
}

TEST_F(SmartClipboardServiceTest, BeautifiedCopiesGoThroughTheRenderer) {
    BeautifyStyle style;
    style.padding = 10;
    std::optional<BeautifyStyle> seen;
    // The renderer writes to a local of this test. That is sound only because it is replaced below
    // and again in TearDown, before another test can call it.
    service.setBeautifyRenderer([&](const QImage& image, const BeautifyStyle& given) {
        seen = given;
        const int pad = static_cast<int>(given.padding);
        QImage framed = solidImage(image.width() + 2 * pad, image.height() + 2 * pad, Qt::black);
        QPainter(&framed).drawImage(pad, pad, image);
        return framed;
    });
    platform::MemoryClipboard clipboard;
    const auto result = service.copyImage(solidImage(40, 30), Mode::beautifiedPNG, style, 2, clipboard);
    EXPECT_EQ(seen, style);
    // Ten pixels of padding on each side turn 40x30 into 60x50. The result must report the framed
    // size, not that of the input.
    EXPECT_EQ(QSize(result.pixelWidth, result.pixelHeight), QSize(60, 50));
    EXPECT_EQ(decoded(*clipboard.read("image/png")).size(), QSize(60, 50));

    // The renderer's failure reaches the caller; the clipboard keeps its copy.
    service.setBeautifyRenderer(
        [](const QImage&, const BeautifyStyle&) -> QImage { throw GlimraError::invalidImage(); });
    auto earlier = clipboardWithText();
    EXPECT_THROW(service.copyImage(solidImage(4, 4), Mode::beautifiedPNG, style, 2, earlier), GlimraError);
    EXPECT_EQ(earlier.read("text/plain"), QByteArray("earlier"));
}

// Sets no renderer itself: it relies on the one the shared service starts with or TearDown
// restores.
TEST_F(SmartClipboardServiceTest, TheSharedServiceFramesWithTheRenderer) {
    BeautifyStyle style;
    platform::MemoryClipboard clipboard;
    const auto result = service.copyImage(solidImage(200, 120), Mode::beautifiedPNG, style, 1, clipboard);
    // Only growth is checked, so the default style's margins can change without breaking this
    // test.
    EXPECT_GT(result.pixelWidth, 200);
    EXPECT_GT(result.pixelHeight, 120);
    EXPECT_EQ(decoded(*clipboard.read("image/png")).size(), QSize(result.pixelWidth, result.pixelHeight));
}

TEST_F(SmartClipboardServiceTest, FailuresNameTheirCauseAndSpareTheClipboard) {
    // Reaching the line after the action means that nothing was thrown, which is recorded without
    // stopping the remaining cases. Errors of other types are not caught and fail the test.
    auto expectFailure = [](auto&& action, GlimraError::Kind kind, const std::string& detail) {
        try {
            action();
            ADD_FAILURE() << "no error for " << detail;
        } catch (const GlimraError& error) {
            EXPECT_EQ(error.kind(), kind) << detail;
            EXPECT_EQ(error.detail(), detail);
        }
    };
    testsupport::TempDir temp;

    auto untouched = clipboardWithText();
    BeautifyStyle style; // enabled, but no renderer is plugged in
    service.setBeautifyRenderer({});
    expectFailure([&] { service.copyImage(solidImage(4, 4), Mode::beautifiedPNG, style, 1, untouched); },
                  GlimraError::Kind::invalidImage, "");
    expectFailure([&] { service.copyMediaFile(temp / "missing.mp4", untouched); }, GlimraError::Kind::clipboardFailed,
                  "File does not exist on disk.");
    // Checked after both failures: the older text is still the only format, so neither copy
    // cleared the clipboard or wrote part of its data before failing.
    EXPECT_EQ(untouched.formats(), std::vector<std::string>{"text/plain"});

    platform::MemoryClipboard refusing;
    refusing.setRefusesWrites(true);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is copied.
    std::ofstream(temp / "clip.gif") << "GIF89a";
    std::ofstream(temp / "clip.mp4") << "mp4";
    // From here on the input is valid and the clipboard itself refuses. Images, GIFs, other media
    // and text each have their own message.
    expectFailure([&] { service.copyImage(solidImage(4, 4), Mode::nativeRetinaPNG, std::nullopt, 1, refusing); },
                  GlimraError::Kind::clipboardFailed, "System pasteboard rejected image payload.");
    expectFailure([&] { service.copyMediaFile(temp / "clip.gif", refusing); }, GlimraError::Kind::clipboardFailed,
                  "Could not place GIF onto pasteboard.");
    expectFailure([&] { service.copyMediaFile(temp / "clip.mp4", refusing); }, GlimraError::Kind::clipboardFailed,
                  "Could not place media file onto pasteboard.");
    expectFailure([&] { service.copyText("#FF0000", refusing); }, GlimraError::Kind::clipboardFailed,
                  "Could not place text onto pasteboard.");
}

TEST_F(SmartClipboardServiceTest, FilesGoOnAsURIListsAndGIFsWithTheirBytes) {
    testsupport::TempDir temp;
    const fs::path gif = temp / "My Clip.GIF";
    // The length is given because the data ends in a zero byte, which would be lost if it were
    // treated as a C string.
    std::ofstream(gif, std::ios::binary).write("GIF89a\x01\x00", 8);
    const fs::path video = temp / "rec.mp4";
    std::ofstream(video) << "mp4";
    // The space in the name becomes %20, while slashes are kept as path separators. The upper-case
    // extension checks that GIFs are recognised regardless of case.
    const QByteArray gifURL = "file://" + QUrl::toPercentEncoding(QString::fromStdString(gif.string()), "/");

    platform::MemoryClipboard clipboard;
    service.copyMediaFile(gif, clipboard);
    EXPECT_EQ(clipboard.formats(),
              (std::vector<std::string>{"text/uri-list", "x-special/gnome-copied-files", "image/gif"}));
    // Lines of a URI list end in CRLF. The GNOME format instead starts with the operation on a
    // line of its own and has no line end after the address.
    EXPECT_EQ(clipboard.read("text/uri-list"), gifURL + "\r\n");
    EXPECT_EQ(clipboard.read("x-special/gnome-copied-files"), "copy\n" + gifURL);
    EXPECT_EQ(clipboard.read("image/gif"), QByteArray("GIF89a\x01\x00", 8));

    // The same clipboard is used again on purpose: the GIF bytes of the previous copy must be
    // gone, not left beside the new file.
    service.copyMediaFile(video, clipboard);
    EXPECT_EQ(clipboard.formats(), (std::vector<std::string>{"text/uri-list", "x-special/gnome-copied-files"}));

    service.copyText("Grüße", clipboard);
    EXPECT_EQ(clipboard.formats(), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(clipboard.read("text/plain"), QByteArray("Grüße"));
}

TEST_F(SmartClipboardServiceTest, ReadingPrefersPNGThenTIFFThenAFile) {
    testsupport::TempDir temp;
    const fs::path file = temp / "blue.png";
    solidImage(5, 5, Qt::blue).save(QString::fromStdString(file.string()));
    const QByteArray uriList = "file://" + QByteArray(file.c_str()) + "\r\n";
    // Each source has its own colour, so the centre pixel tells which one was read.
    const QByteArray png = encoded(solidImage(5, 5, Qt::red), "png");
    const QByteArray tiff = encoded(solidImage(5, 5, Qt::green), "tiff");

    struct Case {
        const char* what;
        platform::ClipboardContents contents;
        std::optional<QColor> expected;
    };
    // The file comes first in the contents and the PNG last, so the choice cannot come from their
    // order. A PNG that does not decode falls through to the TIFF. A web address or a missing file
    // gives no image and no error.
    const Case cases[] = {
        {"all three", {{"text/uri-list", uriList}, {"image/tiff", tiff}, {"image/png", png}}, QColor(Qt::red)},
        {"tiff and file", {{"text/uri-list", uriList}, {"image/tiff", tiff}}, QColor(Qt::green)},
        {"broken png", {{"image/png", "\x89PNG broken"}, {"image/tiff", tiff}}, QColor(Qt::green)},
        {"file only", {{"text/uri-list", uriList}}, QColor(Qt::blue)},
        {"web address", {{"text/uri-list", "https://example.com/a.png\r\n"}}, std::nullopt},
        {"missing file", {{"text/uri-list", "file:///nonexistent/a.png\r\n"}}, std::nullopt},
        {"text only", {{"text/plain", "hello"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        platform::MemoryClipboard clipboard;
        clipboard.write(c.contents);
        const auto image = service.readImageFromClipboard(clipboard);
        ASSERT_EQ(image.has_value(), c.expected.has_value()) << c.what;
        // The assertion above has matched both optionals, so an image here means that the expected
        // colour is present too.
        if (image) {
            EXPECT_EQ(image->pixelColor(2, 2), *c.expected) << c.what;
        }
    }
}

TEST(ClipboardCopyResult, SummarisesSizeAndBytes) {
    const ClipboardCopyResult tiny{1, 1, 68, Mode::nativeRetinaPNG, {}};
    EXPECT_EQ(tiny.summary(VeskLanguage::en), "Ready for Ctrl+V (1\u00D71 \u00B7 68 B PNG)");
    const ClipboardCopyResult large{2880, 1800, 1'234'567, Mode::nativeRetinaPNG, {}};
    EXPECT_EQ(large.summary(VeskLanguage::en), "Ready for Ctrl+V (2880\u00D71800 \u00B7 1.2 MB PNG)");
    // The language changes the words only; the size keeps its decimal point in Turkish.
    EXPECT_EQ(large.summary(VeskLanguage::tr),
              "Ctrl+V ile Yap\u0131\u015Ft\u0131rmaya Haz\u0131r (2880\u00D71800 \u00B7 1.2 MB PNG)");
}

TEST(PNGResolution, ReplacesAResolutionTheEncoderWrote) {
    QImage image = solidImage(3, 3);
    // The two axes differ, so a reader that swapped them or used one for both would fail the first
    // comparison.
    image.setDotsPerMeterX(1000);
    image.setDotsPerMeterY(2000);
    const std::string png = encoded(image, "png").toStdString();
    ASSERT_EQ(glimra::clipboard::pixelsPerMeter(png), (glimra::clipboard::PixelsPerMeter{1000, 2000}));
    // 144 dpi is 144 / 0.0254 = 5669.3 pixels per metre, stored as 5669.
    const auto tagged = glimra::clipboard::withPixelsPerMeter(png, glimra::clipboard::fromDotsPerInch(144, 144));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(glimra::clipboard::pixelsPerMeter(*tagged), (glimra::clipboard::PixelsPerMeter{5669, 5669}));
    const QImage back = QImage::fromData(QByteArray::fromStdString(*tagged));
    EXPECT_EQ(back.size(), QSize(3, 3));
    EXPECT_EQ(back.dotsPerMeterX(), 5669) << "a reader saw a damaged or duplicate chunk";
    // Data that is not a PNG gives an empty result and is not passed through unchanged.
    EXPECT_FALSE(glimra::clipboard::withPixelsPerMeter("GIF89a", {1, 1}));
}

} // namespace
