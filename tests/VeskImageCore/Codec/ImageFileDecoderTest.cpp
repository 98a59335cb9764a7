// The file decoder's guards: a JPEG of more scans than encoders write reaches
// no decoder, whatever its name or wrapper, and a PNG tagged only with gAMA
// and cHRM (or with a profile that does not parse) comes back with the values
// it stores.

#include <QColorSpace>
#include <gtest/gtest.h>

#include "Platform/JPEGScans.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

using testsupport::TempDir;

namespace {

// Every channel takes many values, the darkest ones included, where a gamma
// conversion moves them most.
QImage ramps(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 4) & 0xFF, (y * 5) & 0xFF, 30 + (x + y) % 40));
    return image;
}

} // namespace

// A JPEG of too many scans wrapped in another format reaches no decoder
// either: Qt's MNG and TIFF readers and LibRaw each hand theirs to libjpeg.
TEST(ImageFileDecoder, RefusesAJPEGOfTooManyScansInsideAnotherFormat) {
    TempDir dir;
    const QSize size(64, 48);
    const std::string ordinary = testsupport::progressiveJPEG(size);
    const std::string many = testsupport::withScans(ordinary, 600);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"capture.mng", testsupport::mngWithJPEG(many, size)},
        {"scan.tiff", testsupport::tiffWithJPEG(many, size)},
        {"IMG_0002.dng", testsupport::dngWithJPEG(many, size)},
        {"camera.tif", testsupport::dngWithJPEG(many, size)},
    };
    for (const Case& c : cases) {
        imagefixture::writeFile(dir / c.name, c.bytes);
        EXPECT_TRUE(veskimage::decodeImageFile(dir / c.name).isNull()) << c.name;
        EXPECT_TRUE(veskimage::decodeImageFileNear(dir / c.name, 40).isNull()) << c.name;
        EXPECT_TRUE(veskimage::hasTooManyJPEGScans(dir / c.name)) << c.name;
    }
    // The same wrappers of an ordinary file are no cause.
    imagefixture::writeFile(dir / "ordinary.mng", testsupport::mngWithJPEG(ordinary, size));
    imagefixture::writeFile(dir / "ordinary.tiff", testsupport::tiffWithJPEG(ordinary, size));
    EXPECT_FALSE(veskimage::hasTooManyJPEGScans(dir / "ordinary.mng"));
    EXPECT_FALSE(veskimage::hasTooManyJPEGScans(dir / "ordinary.tiff"));
}

// Pixels come back as the file stores them when asked to: a translucent
// PNG's values are not rounded through premultiplied alpha.
TEST(ImageFileDecoder, KeepsStraightAlphaWhenAsked) {
    TempDir dir;
    QImage stored(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) stored.setPixel(x, y, qRgba(30 + x * 5, 200 - y * 3, 77, 9 + x + y));
    const auto file = dir / "translucent.png";
    ASSERT_TRUE(stored.save(QString::fromStdString(file.string())));
    const QImage straight = veskimage::decodeImageFile(file, {}, veskimage::PixelForm::straightAlpha);
    ASSERT_EQ(straight.format(), QImage::Format_RGBA8888);
    int differing = 0;
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) differing += straight.pixel(x, y) != stored.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(veskimage::decodeImageFile(file).format(), veskimage::kCanonicalFormat);
}

TEST(ImageFileDecoder, RefusesAJPEGOfMoreScansThanEncodersWriteWhateverItsName) {
    TempDir dir;
    const std::string ordinary = testsupport::progressiveJPEG({80, 60});
    imagefixture::writeFile(dir / "ordinary.jpg", ordinary);
    imagefixture::writeFile(dir / "at-limit.jpg", testsupport::withScans(ordinary, platform::jpeg::kMaxScans));
    const std::string many = testsupport::withScans(ordinary, platform::jpeg::kMaxScans + 1);
    for (const char* name : {"many.jpg", "many.png", "IMG_0001.DNG"}) imagefixture::writeFile(dir / name, many);

    struct Case {
        const char* name;
        bool decodes;
    };
    const Case cases[] = {
        {"ordinary.jpg", true}, {"at-limit.jpg", true},  {"many.jpg", false},
        {"many.png", false},    {"IMG_0001.DNG", false},
    };
    // A null image has the size 0 × 0.
    for (const Case& c : cases) {
        EXPECT_EQ(veskimage::decodeImageFile(dir / c.name).size(), c.decodes ? QSize(80, 60) : QSize(0, 0)) << c.name;
        EXPECT_EQ(veskimage::decodeImageFileNear(dir / c.name, 40).size(), c.decodes ? QSize(40, 30) : QSize(0, 0))
            << c.name;
        EXPECT_EQ(veskimage::hasTooManyJPEGScans(dir / c.name), !c.decodes) << c.name;
    }
    EXPECT_FALSE(veskimage::hasTooManyJPEGScans(dir / "missing.jpg"));
}

TEST(ImageFileDecoder, TakesTheValuesOfAGammaTaggedPNGAsShown) {
    TempDir dir;
    const QImage stored = ramps(96, 64);
    const testsupport::Chromaticities wide{31270, 32900, 70000, 29000, 17000, 79000, 13000, 4000};
    struct Case {
        const char* name;
        std::uint32_t gamma;
        testsupport::Chromaticities chromaticities;
        bool junkProfile;
    };
    const Case cases[] = {
        {"gamma 1/2.2, sRGB primaries", 45455, testsupport::kSRGBChromaticities, false},
        {"gamma 0.5, wide primaries", 50000, wide, false},
        {"gamma 1/2.2 beside a profile that does not parse", 45455, testsupport::kSRGBChromaticities, true},
    };
    for (const Case& c : cases) {
        const auto file = dir / "tagged.png";
        imagefixture::writeFile(file, c.junkProfile ? testsupport::pngWithJunkProfile(stored, c.gamma)
                                                    : testsupport::pngWithGamma(stored, c.gamma, c.chromaticities));
        ASSERT_TRUE(QImage(QString::fromStdString(file.string())).colorSpace().isValid()) << c.name << ": not tagged";
        for (const QImage& decoded : {veskimage::decodeImageFile(file), veskimage::decodeImageFileNear(file, 256)}) {
            ASSERT_EQ(decoded.size(), stored.size()) << c.name;
            EXPECT_EQ(imagefixture::maxChannelDifference(decoded, stored), 0) << c.name;
            EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb)) << c.name;
        }
    }
}
