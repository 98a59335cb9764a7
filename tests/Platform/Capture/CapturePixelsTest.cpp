/*
 * Checks two pixel operations on small in-memory images: copying 32-bit screen words into an RGBA
 * image, and blending a premultiplied cursor over one. The copy is held first against bytes worked
 * out by hand, then on random words against a pixel-by-pixel reference. Both operations are also
 * probed outside the area they should touch, so a write past an edge or at a wrong offset shows
 * up.
 */
#include "Platform/Capture/CapturePixels.hpp"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using platform::compositeCursor;
using platform::copyScreenPixels;
using platform::copyScreenPixelsReference;
using platform::ScreenPixelLayout;

namespace {

// RGBA bytes of one pixel of a Format_RGBA8888_Premultiplied image.
std::vector<int> bytesAt(const QImage& image, int x, int y) {
    // Reading single bytes in memory order keeps the result independent of the machine's byte
    // order.
    const std::uint8_t* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(CapturePixels, TurnsScreenWordsIntoOpaqueRGBA) {
    struct Case {
        const char* name;
        // Bit positions of red, green and blue in the word: {16, 8, 0} takes 0x12, 0x34 and 0x56
        // out of 0x00123456.
        ScreenPixelLayout layout;
        std::uint32_t word;
        std::vector<int> rgba;
    };
    const Case cases[] = {
        {"bgrx", {16, 8, 0}, 0x00123456u, {0x12, 0x34, 0x56, 255}},
        {"bgrx ignores the pad byte", {16, 8, 0}, 0xAB123456u, {0x12, 0x34, 0x56, 255}},
        {"rgbx", {0, 8, 16}, 0x00563412u, {0x12, 0x34, 0x56, 255}},
        {"xrgb high", {24, 16, 8}, 0x12345600u, {0x12, 0x34, 0x56, 255}},
    };
    for (const auto& c : cases) {
        // Odd widths and a padded stride: the copy must honour both.
        const int width = 5, rows = 3, stride = 4 * width + 12;
        // The filler differs from every expected byte. The stride is 32, and a copy that assumed
        // 20 bytes per row would fetch the last pixel from byte 56, inside the padding of row 1
        // (bytes 52 to 63).
        std::vector<std::uint8_t> source(std::size_t(stride) * rows, 0xEE);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) *reinterpret_cast<std::uint32_t*>(&source[y * stride + 4 * x]) = c.word;
        QImage target(8, 6, QImage::Format_RGBA8888_Premultiplied);
        target.fill(Qt::transparent);
        // The 5 by 3 block lands on columns 2 to 6 and rows 1 to 3, so the first two checks hit
        // opposite corners and the last two lie one pixel outside.
        copyScreenPixels(source.data(), stride, width, rows, c.layout, target, QPoint(2, 1));
        EXPECT_EQ(bytesAt(target, 2, 1), c.rgba) << c.name;
        EXPECT_EQ(bytesAt(target, 6, 3), c.rgba) << c.name;
        EXPECT_EQ(bytesAt(target, 7, 3), (std::vector<int>{0, 0, 0, 0})) << c.name << " right";
        EXPECT_EQ(bytesAt(target, 2, 4), (std::vector<int>{0, 0, 0, 0})) << c.name << " below";
    }
}

TEST(CapturePixels, FastPathMatchesThePixelByPixelReference) {
    std::mt19937 random(20261213);
    // 7, 8 and 9 surround a multiple of eight, and 31 and 1921 leave a remainder, so a copy that
    // works in blocks must also get its tail right.
    for (const int width : {1, 7, 8, 9, 31, 1921}) {
        const int rows = 5;
        const std::size_t stride = std::size_t(width) * 4 + 4;
        std::vector<std::uint8_t> source(stride * rows);
        for (auto& byte : source) byte = std::uint8_t(random());
        // Three columns wider than the copy, which starts at x = 1: the comparison of whole images
        // also covers the untouched column on the left and the two on the right.
        QImage fast(width + 3, rows, QImage::Format_RGBA8888_Premultiplied);
        QImage reference(width + 3, rows, QImage::Format_RGBA8888_Premultiplied);
        fast.fill(Qt::transparent);
        reference.fill(Qt::transparent);
        copyScreenPixels(source.data(), stride, width, rows, {}, fast, QPoint(1, 0));
        copyScreenPixelsReference(source.data(), stride, width, rows, {}, reference, QPoint(1, 0));
        EXPECT_EQ(fast, reference) << "width " << width;
    }
}

TEST(CapturePixels, BlendsThePointerOverTheImage) {
    // The result is the source plus the background times (255 - alpha) / 255. For half white, red
    // is 128 + 100 * 127 / 255 = 177.8, rounded to 178.
    struct Case {
        const char* name;
        std::uint32_t argb; // premultiplied
        std::vector<int> rgba;
    };
    // Over an opaque background of (100, 150, 200).
    const Case cases[] = {
        {"transparent keeps the background", 0x00000000u, {100, 150, 200, 255}},
        {"opaque replaces it", 0xFF102030u, {0x10, 0x20, 0x30, 255}},
        {"half black darkens by half", 0x80000000u, {50, 75, 100, 255}},
        {"half white", 0x80808080u, {178, 203, 228, 255}},
    };
    for (const auto& c : cases) {
        QImage target(4, 4, QImage::Format_RGBA8888_Premultiplied);
        target.fill(QColor(100, 150, 200));
        // All four cursor pixels are alike, so a case tests the blending and not which cursor
        // pixel lands where.
        const std::uint32_t cursor[4] = {c.argb, c.argb, c.argb, c.argb};
        compositeCursor(target, QPoint(1, 1), 2, 2, cursor);
        EXPECT_EQ(bytesAt(target, 2, 2), c.rgba) << c.name;
        EXPECT_EQ(bytesAt(target, 0, 0), (std::vector<int>{100, 150, 200, 255})) << c.name;
    }
}

TEST(CapturePixels, ClipsThePointerAtTheImageEdges) {
    QImage target(3, 3, QImage::Format_RGBA8888_Premultiplied);
    target.fill(Qt::black);
    const std::vector<std::uint32_t> cursor(16, 0xFFFFFFFFu);
    // The cursor spans columns -2 to 1 and rows 1 to 4, of which columns 0 to 1 and rows 1 to 2
    // are on the image.
    compositeCursor(target, QPoint(-2, 1), 4, 4, cursor.data()); // hangs off left and bottom
    EXPECT_EQ(bytesAt(target, 1, 2), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(bytesAt(target, 2, 2), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(bytesAt(target, 0, 0), (std::vector<int>{0, 0, 0, 255}));
    compositeCursor(target, QPoint(5, 5), 4, 4, cursor.data()); // wholly outside
    EXPECT_EQ(bytesAt(target, 2, 2), (std::vector<int>{0, 0, 0, 255}));
}
