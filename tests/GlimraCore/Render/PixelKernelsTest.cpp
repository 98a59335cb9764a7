/*
 * Checks the pixel kernels on raw byte buffers, each described by its data, width, height, stride
 * in bytes and channel count. The box blur and the red-blue swap have to match their reference
 * versions bit for bit. The Gaussian blur and the mosaic are instead held against properties and
 * means worked out here. The plane kernels change their buffer in place, so a test keeps a copy or
 * recomputes the input. Random input comes from fixed seeds, so a failure can be repeated.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Render/PaintFormat.hpp"
#include "GlimraCore/Render/PixelBlur.hpp"

using glimra::render::PixelPlane;

namespace {

// The distribution draws int because the standard does not allow it for 8-bit types; the value is
// narrowed afterwards.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
    return bytes;
}

} // namespace

TEST(PixelKernels, BoxBlurMatchesTheReferenceOnRandomPlanes) {
    struct Case {
        int width, height, padding, channels, radius;
    };
    const Case cases[] = {
        {37, 23, 0, 4, 1},  {37, 23, 12, 4, 5},  {64, 9, 3, 1, 2},
        {5, 40, 0, 1, 7},   {3, 3, 0, 4, 20}, // window far wider than the plane: every sample is an edge
        {1, 17, 1, 1, 3},   {200, 2, 0, 4, 60},  {300, 5, 0, 1, 90},
        {300, 5, 0, 1, 91}, {260, 4, 8, 4, 140},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        // Bytes from one row to the next: 37 pixels of 4 channels with 12 bytes of padding make
        // 160.
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(c.width) * c.channels + c.padding;
        auto fast = randomBytes(static_cast<std::size_t>(stride) * c.height, seed++);
        auto reference = fast;
        glimra::render::boxBlur({fast.data(), c.width, c.height, stride, c.channels}, c.radius);
        glimra::render::boxBlurReference({reference.data(), c.width, c.height, stride, c.channels}, c.radius);
        // The whole buffers are compared, padding included, so a stray write past the end of a row
        // by one version shows up too.
        EXPECT_EQ(fast, reference) << c.width << "x" << c.height << " c" << c.channels << " r" << c.radius;
    }
    // Full-scale sums at the window widths where the division changes form.
    for (int radius : {89, 90, 91, 500}) {
        std::vector<std::uint8_t> white(700, 255);
        glimra::render::boxBlur({white.data(), 700, 1, 700, 1}, radius);
        // The mean of samples that are all 255 is 255 at any window width; a division that rounds
        // down or overflows would give less.
        EXPECT_EQ(white, std::vector<std::uint8_t>(700, 255)) << radius;
    }
}

TEST(PixelKernels, GaussianBlurHasTheAskedSpreadAndKeepsFlatAreasFlat) {
    // A blurred step is the kernel's running sum, so its differences are the
    // kernel itself, resolved to 255 levels: their spread must be sigma.
    for (double sigma : {2.0, 6.5, 15.0}) {
        constexpr int kWidth = 401;
        std::vector<std::uint8_t> line(kWidth, 0);
        std::fill(line.begin() + kWidth / 2, line.end(), 255);
        glimra::render::gaussianBlur({line.data(), kWidth, 1, kWidth, 1}, sigma);
        double total = 0, mean = 0, variance = 0;
        // The sum telescopes to the last sample minus the first. It is 255 only if the blur left
        // both ends of the line alone, and the next two sums divide by it, so it comes first.
        for (int x = 0; x + 1 < kWidth; ++x) total += line[x + 1] - line[x];
        for (int x = 0; x + 1 < kWidth; ++x) mean += (x + 0.5) * (line[x + 1] - line[x]) / total;
        for (int x = 0; x + 1 < kWidth; ++x)
            variance += (x + 0.5 - mean) * (x + 0.5 - mean) * (line[x + 1] - line[x]) / total;
        EXPECT_EQ(total, 255) << sigma;
        // The difference between samples x and x + 1 sits at x + 0.5. The step lies between
        // samples 199 and 200, so the centre is 199.5.
        EXPECT_NEAR(mean, kWidth / 2 - 0.5, 0.6) << sigma;
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.1 * sigma) << sigma;
    }
    // Edges repeat outward: an opaque flat colour stays exactly itself.
    std::vector<std::uint8_t> flat(30 * 20 * 4);
    // Every pixel is 40, 90, 140 with alpha 255, so each channel is flat at a level of its own and
    // a mix-up between channels would show.
    for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = (i % 4 == 3) ? 255 : 40 + i % 4 * 50;
    const auto before = flat;
    glimra::render::gaussianBlur({flat.data(), 30, 20, 30 * 4, 4}, 9);
    EXPECT_EQ(flat, before);
}

TEST(PixelKernels, MosaicFillsEachCellWithItsMean) {
    // 10 × 4 single-channel plane, cells of 4 on a grid through x = 2: columns
    // [0,2) [2,6) [6,10), rows [0,4).
    std::vector<std::uint8_t> plane(40);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) plane[y * 10 + x] = static_cast<std::uint8_t>(x * 10 + y);
    glimra::render::mosaic({plane.data(), 10, 4, 10, 1}, 4, 2, 0);
    // Works from the formula that filled the plane, since the plane itself is overwritten by now.
    // Columns 2 to 5 sum to 584 over 16 samples, 36.5, which rounds to 37; all three cells end in
    // .5, so the test also pins rounding halves up.
    auto mean = [](int x0, int x1) {
        int sum = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = x0; x < x1; ++x) sum += x * 10 + y;
        return static_cast<std::uint8_t>(std::lround(sum / double((x1 - x0) * 4)));
    };
    for (int y = 0; y < 4; ++y) {
        // The first cell is cut off by the plane's edge: its mean covers just the two columns
        // inside, 52 / 8 = 6.5, which gives 7.
        for (int x = 0; x < 2; ++x) EXPECT_EQ(plane[y * 10 + x], mean(0, 2)) << x << "," << y;
        for (int x = 2; x < 6; ++x) EXPECT_EQ(plane[y * 10 + x], mean(2, 6)) << x << "," << y;
        for (int x = 6; x < 10; ++x) EXPECT_EQ(plane[y * 10 + x], mean(6, 10)) << x << "," << y;
    }
}

TEST(PixelKernels, RedBlueSwapMatchesTheReference) {
    for (int count : {0, 1, 3, 4, 5, 17, 1000}) {
        // The four extra bytes keep the buffer from being empty when the count is 0.
        auto bytes = randomBytes(static_cast<std::size_t>(count) * 4 + 4, count + 7);
        std::vector<std::uint32_t> source(count), fast(count), reference(count);
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count > 0) std::memcpy(source.data(), bytes.data(), source.size() * 4);
        glimra::render::swapRedBlue(source.data(), fast.data(), count);
        glimra::render::swapRedBlueReference(source.data(), reference.data(), count);
        EXPECT_EQ(fast, reference) << count;
        glimra::render::swapRedBlue(fast.data(), fast.data(), count); // in place, and its own inverse
        EXPECT_EQ(fast, source) << count;
    }
}
