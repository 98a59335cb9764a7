// Which images count as already holding canonical pixels, and that those are
// shared rather than copied while every other one is converted.

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include "VeskImageCore/ImagePixels.hpp"

namespace {

// An invalid `space`, such as a default-constructed QColorSpace, leaves the image untagged, so a
// case can tell an image without a colour space from one tagged sRGB.
QImage filled(QImage::Format format, const QColorSpace& space) {
    QImage image(4, 3, format);
    image.fill(QColor(200, 40, 10, 255));
    if (space.isValid()) image.setColorSpace(space);
    return image;
}

TEST(ImagePixels, CanonicalPixelsSharesOnlyCanonicalSrgbImages) {
    struct Case {
        const char* name;
        QImage::Format format;
        QColorSpace space;
        bool shared;
    };
    const Case cases[] = {
        {"canonical, no colour space", veskimage::kCanonicalFormat, QColorSpace(), true},
        {"canonical, sRGB", veskimage::kCanonicalFormat, QColorSpace(QColorSpace::SRgb), true},
        {"canonical, Display P3", veskimage::kCanonicalFormat, QColorSpace(QColorSpace::DisplayP3), false},
        {"ARGB32 premultiplied, sRGB", QImage::Format_ARGB32_Premultiplied, QColorSpace(QColorSpace::SRgb), false},
        {"RGB32, no colour space", QImage::Format_RGB32, QColorSpace(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = filled(c.format, c.space);
        EXPECT_EQ(veskimage::holdsCanonicalPixels(image), c.shared);
        const QImage pixels = veskimage::canonicalPixels(image);
        EXPECT_EQ(pixels.format(), veskimage::kCanonicalFormat);
        // constBits() does not detach, so equal pointers mean that both images use one buffer and
        // unequal ones that the pixels were copied.
        EXPECT_EQ(pixels.constBits() == image.constBits(), c.shared);
        // A shared image may have come in untagged, as in the first case, so the sRGB tag is
        // asserted only after a conversion.
        if (!c.shared) {
            EXPECT_EQ(pixels.colorSpace(), QColorSpace(QColorSpace::SRgb));
        }
    }
    // A null image has no pixels to convert and must come back null.
    EXPECT_TRUE(veskimage::canonicalPixels(QImage()).isNull());
}

} // namespace
