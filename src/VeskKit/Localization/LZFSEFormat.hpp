#pragma once
// Constants of the LZFSE stream format shared by the decoder (and the test
// encoder): block magics, symbol and state counts, and the base values and
// extra-bit counts of the literal-length, match-length and distance symbols.

#include <array>
#include <cstdint>

namespace vesk::lzfse::format {

inline constexpr std::uint32_t kEndOfStreamMagic = 0x24787662;  // "bvx$"
inline constexpr std::uint32_t kUncompressedMagic = 0x2d787662; // "bvx-"
inline constexpr std::uint32_t kCompressedV1Magic = 0x31787662; // "bvx1"
inline constexpr std::uint32_t kCompressedV2Magic = 0x32787662; // "bvx2"
inline constexpr std::uint32_t kLZVNMagic = 0x6e787662;         // "bvxn"

inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLStates = 64;
inline constexpr int kMStates = 64;
inline constexpr int kDStates = 256;
inline constexpr int kLiteralStates = 1024;
inline constexpr std::uint32_t kMatchesPerBlock = 10000;
inline constexpr std::uint32_t kLiteralsPerBlock = 4 * kMatchesPerBlock;

// Header sizes in bytes: v1 is a fixed record (770 bytes of fields padded to
// 4-byte alignment); v2 has 32 fixed bytes followed by coded frequency tables.
inline constexpr std::size_t kV1HeaderBytes = 772;
inline constexpr std::size_t kV2FixedHeaderBytes = 32;
inline constexpr std::size_t kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

inline constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
inline constexpr std::array<std::int32_t, kLSymbols> kLBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                 10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
inline constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
inline constexpr std::array<std::int32_t, kMSymbols> kMBaseValue{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                 10, 11, 12, 13, 14, 15, 16, 24, 56, 312};
inline constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits{
    0,  0,  0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,
    5,  5,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10,
    11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};
inline constexpr std::array<std::int32_t, kDSymbols> kDBaseValue{
    0,     1,     2,     3,     4,     6,     8,     10,     12,     16,     20,     24,    28,
    36,    44,    52,    60,    76,    92,    108,   124,    156,    188,    220,    252,   316,
    380,   444,   508,   636,   764,   892,   1020,  1276,   1532,   1788,   2044,   2556,  3068,
    3580,  4092,  5116,  6140,  7164,  8188,  10236, 12284,  14332,  16380,  20476,  24572, 28668,
    32764, 40956, 49148, 57340, 65532, 81916, 98300, 114684, 131068, 163836, 196604, 229372};

} // namespace vesk::lzfse::format
