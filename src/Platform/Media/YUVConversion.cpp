/*
 * Turns pairs of RGBA rows into 8-bit YUV planes with integer sums and shifts. The weights are
 * rounded to fixed point at compile time and shared by two paths: convertRows takes eight pixels
 * of both rows at once, and convertBlocks takes one 2x2 block in scalar code. convertRows hands
 * its leftover columns to convertBlocks, while the reference function runs convertBlocks over
 * whole rows. Both paths use the same weights, offsets and shifts, so a change to the arithmetic
 * of one must be made in the other to keep their bytes equal.
 */
#include "Platform/Media/YUVConversion.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::media {

// convertRows takes red from the low byte of each loaded word; in the other byte order that would
// be alpha.
static_assert(std::endian::native == std::endian::little, "pixel words are read for little-endian memory order");

namespace {

// BT.709 weights in 16-bit fixed point, scaled to the limited ranges
// (luma 16...235, chroma 16...240). Chroma sums four pixels, hence 2 more bits.
constexpr int kShift = 16;
constexpr int kChromaShift = kShift + 2;
constexpr double kRed = 0.2126, kBlue = 0.0722, kGreen = 1 - kRed - kBlue;
constexpr double kLumaScale = 219.0 / 255 * (1 << kShift);
constexpr double kChromaScale = 224.0 / 255 * (1 << kShift);

// Rounds halves away from zero. The int cast cuts towards zero, so a negative value is negated
// first: -2.7 becomes -int(3.2) = -3, where int(-2.7 + 0.5) would give -2.
constexpr int fixed(double value) { return value < 0 ? -int(-value + 0.5) : int(value + 0.5); }

constexpr int kYR = fixed(kRed * kLumaScale);
constexpr int kYG = fixed(kGreen * kLumaScale);
// Taken as the remainder, so the three weights add up to the rounded scale: 56284 - 11966 - 40254
// = 4064. White is then (255 * 56284 + kLumaOffset) >> 16 = 235.
constexpr int kYB = fixed(kLumaScale) - kYR - kYG; // white maps to 235 exactly
constexpr int kUR = fixed(-kRed / (2 * (1 - kBlue)) * kChromaScale);
constexpr int kUG = fixed(-kGreen / (2 * (1 - kBlue)) * kChromaScale);
// A remainder again: the U weights add up to zero, so equal r, g and b leave just the offset,
// which shifts down to 128.
constexpr int kUB = -kUR - kUG; // greys carry no colour
constexpr int kVG = fixed(-kGreen / (2 * (1 - kRed)) * kChromaScale);
constexpr int kVB = fixed(-kBlue / (2 * (1 - kRed)) * kChromaScale);
constexpr int kVR = -kVG - kVB;
// The second term is half a unit of the final shift, which makes the shift round to nearest. Black
// gives 1081344 >> 16 = 16.
constexpr int kLumaOffset = (16 << kShift) + (1 << (kShift - 1));
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

inline std::uint8_t luma(int r, int g, int b) {
    return std::uint8_t((kYR * r + kYG * g + kYB * b + kLumaOffset) >> kShift);
}
// Takes sums over four pixels, up to 1020 each. Four pure blue pixels give (28785 * 1020 +
// 33685504) >> 18 = 240, which still fits the byte.
inline std::uint8_t chromaU(int r, int g, int b) {
    return std::uint8_t((kUR * r + kUG * g + kUB * b + kChromaOffset) >> kChromaShift);
}
inline std::uint8_t chromaV(int r, int g, int b) {
    return std::uint8_t((kVR * r + kVG * g + kVB * b + kChromaOffset) >> kChromaShift);
}

// One pair of rows from pixel `x` on, one 2x2 block at a time.
void convertBlocks(const std::uint8_t* row0, const std::uint8_t* row1, int x, int width, std::uint8_t* y0,
                   std::uint8_t* y1, std::uint8_t* u, std::uint8_t* v) {
    // Each turn touches columns x and x + 1, so both x and width must be even; an odd width would
    // reach one pixel past the row.
    for (; x < width; x += 2) {
        int r = 0, g = 0, b = 0;
        for (const auto& [in, out] : {std::pair{row0, y0}, std::pair{row1, y1}}) {
            for (int dx = 0; dx < 2; ++dx) {
                const std::uint8_t* p = in + 4 * (x + dx);
                out[x + dx] = luma(p[0], p[1], p[2]);
                r += p[0];
                g += p[1];
                b += p[2];
            }
        }
        u[x / 2] = chromaU(r, g, b);
        v[x / 2] = chromaV(r, g, b);
    }
}

// Eight pixels of two rows at a time; the compiler lowers the vector types to
// the widest registers the target has.
using Words = std::uint32_t __attribute__((vector_size(32)));
using Ints = std::int32_t __attribute__((vector_size(32)));
using HalfInts = std::int32_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes4 = std::uint8_t __attribute__((vector_size(4)));
constexpr int kLanes = 8;

[[gnu::target_clones("avx2", "default")]] void convertRows(const std::uint8_t* row0, const std::uint8_t* row1,
                                                           int width, std::uint8_t* y0, std::uint8_t* y1,
                                                           std::uint8_t* u, std::uint8_t* v) {
    int x = 0;
    // A width of 1366 leaves this loop with x at 1360 and six columns for convertBlocks.
    for (; x + kLanes <= width; x += kLanes) {
        Words top, bottom;
        // Copying lets a row start at any address; reading through a vector pointer would demand
        // 32-byte alignment.
        std::memcpy(&top, row0 + 4 * x, sizeof top);
        std::memcpy(&bottom, row1 + 4 * x, sizeof bottom);
        const Ints r0 = Ints(top & 0xFFu), g0 = Ints((top >> 8) & 0xFFu), b0 = Ints((top >> 16) & 0xFFu);
        const Ints r1 = Ints(bottom & 0xFFu), g1 = Ints((bottom >> 8) & 0xFFu), b1 = Ints((bottom >> 16) & 0xFFu);
        const Bytes8 l0 = __builtin_convertvector((kYR * r0 + kYG * g0 + kYB * b0 + kLumaOffset) >> kShift, Bytes8);
        const Bytes8 l1 = __builtin_convertvector((kYR * r1 + kYG * g1 + kYB * b1 + kLumaOffset) >> kShift, Bytes8);
        std::memcpy(y0 + x, &l0, sizeof l0);
        std::memcpy(y1 + x, &l1, sizeof l1);
        const Ints r = r0 + r1, g = g0 + g1, b = b0 + b1;
        // Adds the even lanes to the odd ones, joining pixels 0 and 1, 2 and 3 and so on. The two
        // rows are already added, so each lane holds one 2x2 block sum.
        const HalfInts rs = __builtin_shufflevector(r, r, 0, 2, 4, 6) + __builtin_shufflevector(r, r, 1, 3, 5, 7);
        const HalfInts gs = __builtin_shufflevector(g, g, 0, 2, 4, 6) + __builtin_shufflevector(g, g, 1, 3, 5, 7);
        const HalfInts bs = __builtin_shufflevector(b, b, 0, 2, 4, 6) + __builtin_shufflevector(b, b, 1, 3, 5, 7);
        const Bytes4 cu =
            __builtin_convertvector((kUR * rs + kUG * gs + kUB * bs + kChromaOffset) >> kChromaShift, Bytes4);
        const Bytes4 cv =
            __builtin_convertvector((kVR * rs + kVG * gs + kVB * bs + kChromaOffset) >> kChromaShift, Bytes4);
        std::memcpy(u + x / 2, &cu, sizeof cu);
        std::memcpy(v + x / 2, &cv, sizeof cv);
    }
    convertBlocks(row0, row1, x, width, y0, y1, u, v);
}

} // namespace

void convertRGBAToYUV420(const std::uint8_t* rgba, std::ptrdiff_t stride, int width, int height,
                         const YUV420Planes& out) {
    for (int y = 0; y + 1 < height; y += 2)
        convertRows(rgba + y * stride, rgba + (y + 1) * stride, width, out.y + y * out.yStride,
                    out.y + (y + 1) * out.yStride, out.u + (y / 2) * out.uStride, out.v + (y / 2) * out.vStride);
}

void convertRGBAToYUV420Reference(const std::uint8_t* rgba, std::ptrdiff_t stride, int width, int height,
                                  const YUV420Planes& out) {
    for (int y = 0; y + 1 < height; y += 2)
        convertBlocks(rgba + y * stride, rgba + (y + 1) * stride, 0, width, out.y + y * out.yStride,
                      out.y + (y + 1) * out.yStride, out.u + (y / 2) * out.uStride, out.v + (y / 2) * out.vStride);
}

} // namespace platform::media
