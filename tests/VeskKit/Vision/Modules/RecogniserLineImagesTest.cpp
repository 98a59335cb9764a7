// Leptonica's memory writer as the text recognising modules export it
// (linked into this test the same way): the recogniser's line pictures come
// back as they went in, written unpacked.

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

// A line's picture: a light ground with dark strokes, which zlib packs to a
// small part of its bytes.
PIX* linePicture(int width, int height, int depth) {
    PIX* pix = pixCreate(width, height, depth);
    const l_uint32 ground = depth == 32 ? 0xf0f0f000 : (depth == 8 ? 240 : 0);
    const l_uint32 ink = depth == 32 ? 0x20408000 : (depth == 8 ? 20 : 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixSetPixel(pix, x, y, (x / 7 + y / 11) % 5 == 0 ? ink : ground);
    return pix;
}

struct Written {
    std::string bytes;
    PIX* decoded = nullptr;
};

Written write(PIX* pix, l_int32 format) {
    l_uint8* data = nullptr;
    size_t size = 0;
    Written out;
    if (pixWriteMem(&data, &size, pix, format) != 0 || !data) return out;
    out.bytes.assign(reinterpret_cast<const char*>(data), size);
    out.decoded = pixReadMem(data, size);
    std::free(data);
    return out;
}

} // namespace

TEST(RecogniserLineImages, WritesPNGsUnpackedWithTheSamePixels) {
    struct DepthCase {
        int depth;
        int storedBitsPerPixel; // as the PNG holds it
    };
    const DepthCase cases[] = {{8, 8}, {32, 24}, {1, 1}};
    for (const auto& c : cases) {
        PIX* pix = linePicture(400, 60, c.depth);
        const Written png = write(pix, IFF_PNG);
        ASSERT_NE(png.decoded, nullptr) << c.depth;
        l_int32 same = 0;
        pixEqual(pix, png.decoded, &same);
        EXPECT_TRUE(same) << c.depth;
        // Unpacked: at least the picture's own bytes, where zlib's default
        // level packs these strokes to a small part of them.
        const std::size_t pixelBytes = std::size_t(400) * 60 * c.storedBitsPerPixel / 8;
        EXPECT_GE(png.bytes.size(), pixelBytes) << c.depth;
        // The picture keeps its own setting for later writes.
        EXPECT_EQ(pix->special, 0) << c.depth;
        PIX* decoded = png.decoded;
        pixDestroy(&decoded);
        pixDestroy(&pix);
    }
}

TEST(RecogniserLineImages, LeavesOtherFormatsAndAskedLevelsAlone) {
    PIX* pix = linePicture(400, 60, 8);
    const Written pnm = write(pix, IFF_PNM);
    ASSERT_NE(pnm.decoded, nullptr);
    EXPECT_EQ(pnm.bytes.substr(0, 2), "P5");
    l_int32 same = 0;
    pixEqual(pix, pnm.decoded, &same);
    EXPECT_TRUE(same);

    // A picture that asks for the best packing gets it.
    pixSetZlibCompression(pix, 9);
    const Written packed = write(pix, IFF_PNG);
    ASSERT_NE(packed.decoded, nullptr);
    EXPECT_LT(packed.bytes.size(), std::size_t(400) * 60 / 4);
    pixEqual(pix, packed.decoded, &same);
    EXPECT_TRUE(same);

    PIX* decoded = pnm.decoded;
    pixDestroy(&decoded);
    decoded = packed.decoded;
    pixDestroy(&decoded);
    pixDestroy(&pix);
}
