/*
 * Runs two RGBA to YUV 4:2:0 conversions over the same pixels and compares them with each other
 * and with known colour values. One helper lays out the planes and source rows with padding and
 * picks the path by a flag. Random pixels show that both paths agree byte for byte, plain colours
 * that the values they agree on are right.
 */
#include "Platform/Media/YUVConversion.hpp"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using platform::media::YUV420Planes;

namespace {

// Holds the planes with their padding, so comparing two of these also compares the bytes past each
// row.
struct Converted {
    std::vector<std::uint8_t> y, u, v;
};

// Planes with padding past each row, which must stay untouched.
Converted convert(const std::vector<std::uint8_t>& rgba, int width, int height, bool reference) {
    const int yStride = width + 5, cStride = width / 2 + 3;
    // The fill value 7 marks bytes nobody wrote. Heights must be even, since a chroma plane has
    // half as many rows.
    Converted out{std::vector<std::uint8_t>(std::size_t(yStride) * height, 7),
                  std::vector<std::uint8_t>(std::size_t(cStride) * height / 2, 7),
                  std::vector<std::uint8_t>(std::size_t(cStride) * height / 2, 7)};
    const YUV420Planes planes{out.y.data(), out.u.data(), out.v.data(), yStride, cStride, cStride};
    // Callers must leave the same 12 spare bytes after each row of rgba, or the rows shift.
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4 + 12;
    if (reference)
        platform::media::convertRGBAToYUV420Reference(rgba.data(), stride, width, height, planes);
    else
        platform::media::convertRGBAToYUV420(rgba.data(), stride, width, height, planes);
    return out;
}

TEST(YUVConversion, TheFastPathMatchesTheReferenceOnRandomPixels) {
    // 18 and 1922 leave two pixels over after whole groups of 16, 160 leaves none, and 2x2 gives a
    // single chroma sample.
    const std::array<std::array<int, 2>, 4> sizes{{{2, 2}, {18, 6}, {160, 120}, {1922, 4}}};
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const auto& [width, height] : sizes) {
        std::vector<std::uint8_t> rgba((std::size_t(width) * 4 + 12) * height);
        for (auto& b : rgba) b = static_cast<std::uint8_t>(byte(random));
        const Converted fast = convert(rgba, width, height, false);
        const Converted reference = convert(rgba, width, height, true);
        EXPECT_EQ(fast.y, reference.y) << width << "x" << height;
        EXPECT_EQ(fast.u, reference.u) << width << "x" << height;
        EXPECT_EQ(fast.v, reference.v) << width << "x" << height;
    }
}

// BT.709 in the limited range: the values a player turns back into these colours.
TEST(YUVConversion, GivesTheStandardValuesOfPlainColours) {
    struct Case {
        std::array<std::uint8_t, 3> rgb;
        std::array<int, 3> yuv;
    };
    // Red, for example, has Y = 16 + 219 * 0.2126 = 62.6, stored as 63, and V at its upper limit
    // of 240.
    const Case cases[] = {
        {{0, 0, 0}, {16, 128, 128}},   {{255, 255, 255}, {235, 128, 128}}, {{128, 128, 128}, {126, 128, 128}},
        {{255, 0, 0}, {63, 102, 240}}, {{0, 255, 0}, {173, 42, 26}},       {{0, 0, 255}, {32, 240, 118}},
    };
    for (const bool reference : {false, true}) {
        for (const Case& c : cases) {
            std::vector<std::uint8_t> rgba;
            for (int row = 0; row < 2; ++row) {
                for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {c.rgb[0], c.rgb[1], c.rgb[2], 255});
                rgba.resize(rgba.size() + 12, 0); // the row's padding
            }
            const Converted out = convert(rgba, 16, 2, reference);
            // For width 16 the strides are 21 and 11, so y[21] is the first pixel of the second
            // row and v[7] the last of eight chroma samples.
            const std::array<int, 3> got{out.y[21], out.u[0], out.v[7]};
            EXPECT_EQ(got, c.yuv) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2])
                                  << (reference ? " reference" : " fast");
            EXPECT_EQ(out.y[16], 7) << "wrote past the row";
        }
    }
}

} // namespace
