// The PNG encoder takes images of any format and colour space and writes what
// the canonical conversion of each holds.

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace {

// 8 signature bytes, 4 of chunk length, 4 of chunk type, 4 each of width and height and 1 of bit
// depth come first: 8 + 4 + 4 + 4 + 4 + 1 = 25.
constexpr int kColourTypeOffset = 25; // in the IHDR chunk after the signature
constexpr int kTruecolour = 2;
constexpr int kTruecolourAlpha = 6;

// Every pixel a different colour; the translucent one keeps alpha at 128 and
// above so a premultiplied round trip stays within one step.
QImage drawn(bool translucent) {
    // ARGB32 stores straight alpha, so the colours go in unrounded. Over 24 × 16 pixels x * 10
    // ends at 230 and y * 15 at 225, within a channel's range, and the translucent alpha runs from
    // 128 to 243, so no pixel of that variant is opaque.
    QImage image(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y,
                                QColor(x * 10, y * 15, (x * y * 7) % 256, translucent ? 128 + (x * 5) % 128 : 255));
    return image;
}

TEST(PNGEncoder, WritesTheCanonicalConversionOfAnyInput) {
    struct Case {
        const char* name;
        QImage::Format format;
        bool translucent;
        QColorSpace space;
    };
    const QColorSpace none;
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace p3(QColorSpace::DisplayP3);
    // The opaque cases include formats that have an alpha channel and formats that have none, as
    // well as grey and palette images.
    const Case cases[] = {
        {"canonical, no colour space", veskimage::kCanonicalFormat, true, none},
        {"canonical, sRGB", veskimage::kCanonicalFormat, true, srgb},
        {"canonical, opaque", veskimage::kCanonicalFormat, false, srgb},
        {"canonical, Display P3", veskimage::kCanonicalFormat, true, p3},
        {"ARGB32", QImage::Format_ARGB32, true, none},
        {"ARGB32, Display P3", QImage::Format_ARGB32, false, p3},
        {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied, true, srgb},
        {"RGBA8888", QImage::Format_RGBA8888, true, none},
        {"RGBA64 premultiplied", QImage::Format_RGBA64_Premultiplied, true, none},
        {"RGB32", QImage::Format_RGB32, false, none},
        {"RGB888", QImage::Format_RGB888, false, srgb},
        {"BGR888", QImage::Format_BGR888, false, none},
        {"RGB16", QImage::Format_RGB16, false, none},
        {"Grayscale8", QImage::Format_Grayscale8, false, none},
        {"Indexed8", QImage::Format_Indexed8, false, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage input = drawn(c.translucent).convertToFormat(c.format);
        // Setting the colour space only tags the image and leaves its values alone, so for Display
        // P3 the conversion to sRGB is left to the code under test.
        if (c.space.isValid()) input.setColorSpace(c.space);
        const QImage canonical = veskimage::toCanonical(input);

        // Straight sRGB input is written as it is; a premultiplied round trip would move translucent pixels.
        const bool straight = c.format == QImage::Format_RGBA8888 && !c.space.isValid();
        const std::string bytes = veskimage::encodePNG(input);
        if (!straight) {
            // Encoding the input directly and encoding its canonical form must give identical
            // bytes, not merely similar pixels.
            EXPECT_EQ(bytes, veskimage::encodePNG(canonical));
        }
        // Guards the index into the header below.
        ASSERT_GT(bytes.size(), std::size_t(kColourTypeOffset));
        // The colour type follows the pixels and not the format: an opaque image in a format with
        // alpha is written without it, and grey or indexed input still becomes truecolour.
        EXPECT_EQ(bytes[kColourTypeOffset], c.translucent ? kTruecolourAlpha : kTruecolour);

        const QImage decoded =
            QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
        ASSERT_FALSE(decoded.isNull());
        // One step of difference is allowed for the rounding between premultiplied and straight
        // values.
        EXPECT_LE(imagefixture::maxChannelDifference(decoded, canonical), 1);
        if (straight) {
            const QImage kept = decoded.convertToFormat(QImage::Format_RGBA8888);
            // The canonical comparison above would hide a shift of one step, so straight input is
            // also compared pixel by pixel with no tolerance.
            int moved = 0;
            for (int y = 0; y < input.height(); ++y)
                for (int x = 0; x < input.width(); ++x) moved += kept.pixel(x, y) != input.pixel(x, y);
            EXPECT_EQ(moved, 0) << "pixels whose straight value moved";
        }
    }
}

// A null image has no pixels to write, and the failure is thrown instead of being returned as an
// empty string.
TEST(PNGEncoder, RefusesANullImage) { EXPECT_THROW(veskimage::encodePNG(QImage()), VeskImageCoreError); }

} // namespace
