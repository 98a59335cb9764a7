/*
 * Turns a compressed stream into its decoded bytes, block by block. The loop in decompress reads a
 * four-byte magic, checks the declared size against the output cap, then copies raw bytes, calls
 * the LZVN decoder, or parses an FSE header into a BlockHeader for decodeFseBlock. That function
 * builds state tables from the header's frequencies, decodes all literals, then replays matches
 * that mix those literals with earlier output. Its bit reads must keep their exact order, because
 * each one starts where the last one stopped. Malformed input ends in a DecodeError.
 */
#include "VeskKit/Localization/LZFSEDecoder.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "VeskKit/Localization/LZFSEFormat.hpp"
#include "VeskKit/Localization/LZVNDecoder.hpp"

namespace vesk::lzfse {
namespace {
using namespace format;

[[noreturn]] void fail(const std::string& why) { throw DecodeError("LZFSE data is invalid: " + why); }

// Builds the value byte by byte, so neither host byte order nor alignment matters. It takes at
// most 8 bytes, and the caller must have checked that they exist.
std::uint64_t loadLE(const std::uint8_t* p, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t(p[i]) << (8 * i);
    return value;
}

// Needs bits below 64. For example, field(v0, 20, 20) returns bits 20 to 39 of v0.
std::uint64_t field(std::uint64_t packed, int offset, int bits) {
    return (packed >> offset) & ((std::uint64_t(1) << bits) - 1);
}

// The 64-bit case is split off because shifting a 64-bit value by 64 is undefined.
std::uint64_t lowBits(std::uint64_t value, int bits) {
    return bits >= 64 ? value : value & ((std::uint64_t(1) << bits) - 1);
}

// Reads an FSE bit stream from its end towards its start. The encoder's final
// partial byte leaves 0..7 unused high bits, announced by `initialBits` (-7..0).
// Refills load whole bytes and may run past the stream's first byte into the
// bytes before it (the block header), whose bits are then never used; `floor`
// is the start of the whole input, the limit of those reads.
class BackwardBitReader {
public:
    BackwardBitReader(const std::uint8_t* floor, const std::uint8_t* start, const std::uint8_t* end,
                      std::int32_t initialBits)
        : start_(floor), cursor_(end) {
        // A v1 header stores this count as a full 32-bit number, so it can hold anything; the
        // three-bit v2 field is already in range.
        if (initialBits > 0 || initialBits < -7) fail("bad bit count");
        // Seven bytes give 56 bits when none are unused, and eight give 57 to 63 otherwise. With
        // initialBits of -3, eight bytes leave 61 valid bits. Staying below 64 keeps the shifts by
        // bits_ defined.
        const std::size_t first = initialBits == 0 ? 7 : 8;
        // A stream shorter than its first load is valid: the load reaches back
        // into the bytes before it, whose bits are never used.
        if (end < start || std::size_t(end - floor) < first) fail("bit stream too short");
        cursor_ -= first;
        accum_ = loadLE(cursor_, first);
        bits_ = initialBits + int(first) * 8;
        // The unused high bits must be zero, or they would leak into the first pull.
        if ((accum_ >> bits_) != 0) fail("stray bits in stream");
    }

    // Tops the accumulator up to at least 56 bits, one whole byte at a time.
    void refill() {
        // Rounds the free space down to whole bytes: 30 valid bits give 33 & ~7 = 32, so four
        // bytes are loaded and 62 bits are held. With 56 or more bits held, nothing is loaded.
        const int add = (63 - bits_) & ~7;
        const std::size_t bytes = std::size_t(add) / 8;
        if (std::size_t(cursor_ - start_) < bytes) fail("bit stream overrun");
        cursor_ -= bytes;
        // The new bytes sit earlier in the stream, so they go in below the bits already held and
        // are pulled after them.
        if (add > 0) accum_ = (accum_ << add) | loadLE(cursor_, bytes);
        bits_ += add;
    }

    // Takes the highest remaining bits first. A count of zero is valid and returns 0, because
    // accum_ has no bits set at or above bits_.
    std::uint64_t pull(int count) {
        if (count > bits_) fail("bit stream exhausted");
        bits_ -= count;
        const std::uint64_t result = accum_ >> bits_;
        accum_ = lowBits(accum_, bits_);
        return result;
    }

private:
    // Holds the floor, not the start of this bit stream, so refill may read back past the stream's
    // own first byte.
    const std::uint8_t* start_;
    const std::uint8_t* cursor_;
    std::uint64_t accum_ = 0;
    // Number of low bits in accum_ that are still to be pulled.
    int bits_ = 0;
};

// Each symbol owns `freq` consecutive states; a state's entry says how many
// bits to read and what to add to them to reach the next state.
struct SymbolEntry {
    std::int16_t delta = 0;
    std::uint8_t bits = 0;
    std::uint8_t symbol = 0;
    // Stays false for states no symbol owns, which happens when the frequencies sum to less than
    // the table size.
    bool valid = false;
};

struct ValueEntry {
    std::int32_t base = 0;
    std::int16_t delta = 0;
    // State bits plus value bits, pulled together; the low valueBits of the result belong to the
    // value.
    std::uint8_t totalBits = 0;
    std::uint8_t valueBits = 0;
    bool valid = false;
};

// Calls visit once per owned state in ascending order, which lets callers fill their tables with a
// running index. With 64 states and a frequency of 3, k is 5 and j0 is 1: the first state reads 5
// bits to reach 32..63, the other two read 4 bits to reach 0..15 and 16..31. Together they cover
// each next state once.
template <typename Visit> void layOutStates(int states, const std::uint16_t* freq, int symbols, Visit visit) {
    const int stateClz = std::countl_zero(std::uint32_t(states));
    int used = 0;
    for (int symbol = 0; symbol < symbols; ++symbol) {
        const int f = freq[symbol];
        if (f == 0) continue;
        used += f;
        // Checked before the visits, since the callers write table[next++] without a bound of
        // their own.
        if (used > states) fail("frequency table overflows its states");
        const int k = std::countl_zero(std::uint32_t(f)) - stateClz;
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j) {
            if (j < j0) {
                visit(symbol, k, ((f + j) << k) - states);
            } else {
                // Not reached with k = 0: a symbol that owns all 64 of 64 states has j0 = 64, so
                // each of its states takes the branch above.
                visit(symbol, k - 1, (j - j0) << (k - 1));
            }
        }
    }
}

std::vector<SymbolEntry> symbolTable(int states, const std::uint16_t* freq, int symbols) {
    std::vector<SymbolEntry> table(states);
    std::size_t next = 0;
    layOutStates(states, freq, symbols, [&](int symbol, int bits, int delta) {
        table[next++] = SymbolEntry{std::int16_t(delta), std::uint8_t(bits), std::uint8_t(symbol), true};
    });
    return table;
}

std::vector<ValueEntry> valueTable(int states, const std::uint16_t* freq, int symbols, const std::uint8_t* extraBits,
                                   const std::int32_t* baseValues) {
    std::vector<ValueEntry> table(states);
    std::size_t next = 0;
    layOutStates(states, freq, symbols, [&](int symbol, int bits, int delta) {
        table[next++] = ValueEntry{baseValues[symbol], std::int16_t(delta), std::uint8_t(bits + extraBits[symbol]),
                                   extraBits[symbol], true};
    });
    return table;
}

std::uint8_t decodeSymbol(std::uint32_t& state, const std::vector<SymbolEntry>& table, BackwardBitReader& in) {
    // An entry can be invalid when the frequencies leave states unowned, so this is tested at each
    // step and not just for the starting state.
    if (state >= table.size() || !table[state].valid) fail("unreachable literal state");
    const auto& entry = table[state];
    state = std::uint32_t(entry.delta + std::int64_t(in.pull(entry.bits)));
    return entry.symbol;
}

// One pull serves both the next state and the value. With 6 state bits, 2 value bits, delta 0 and
// base 16, the bits 10110111 give next state 45 and value 16 + 3 = 19.
std::int64_t decodeValue(std::uint32_t& state, const std::vector<ValueEntry>& table, BackwardBitReader& in) {
    if (state >= table.size() || !table[state].valid) fail("unreachable match state");
    const auto& entry = table[state];
    const std::uint64_t bits = in.pull(entry.totalBits);
    state = std::uint32_t(entry.delta + std::int64_t(bits >> entry.valueBits));
    return entry.base + std::int64_t(lowBits(bits, entry.valueBits));
}

// Common form of the v1 and v2 headers, so decodeFseBlock need not know which one was read. Both
// bit counts are zero or negative in a valid block.
struct BlockHeader {
    std::uint32_t rawBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    std::int32_t literalBits = 0;
    std::int32_t lmdBits = 0;
    std::array<std::uint16_t, 4> literalState{};
    std::uint16_t lState = 0;
    std::uint16_t mState = 0;
    std::uint16_t dState = 0;
    // L, M, D and literal frequencies, in that order.
    std::array<std::uint16_t, kFrequencyCount> freq{};
};

// The word at offset 8 is not read; the payload size is summed from its two parts instead. The
// last frequency ends at byte 770, inside the size checked here.
std::size_t parseV1Header(const std::uint8_t* p, std::size_t available, BlockHeader& h) {
    if (available < kV1HeaderBytes) fail("truncated block header");
    h.rawBytes = std::uint32_t(loadLE(p + 4, 4));
    h.literalCount = std::uint32_t(loadLE(p + 12, 4));
    h.matchCount = std::uint32_t(loadLE(p + 16, 4));
    h.literalPayloadBytes = std::uint32_t(loadLE(p + 20, 4));
    h.lmdPayloadBytes = std::uint32_t(loadLE(p + 24, 4));
    h.literalBits = std::int32_t(std::uint32_t(loadLE(p + 28, 4)));
    for (int i = 0; i < 4; ++i) h.literalState[i] = std::uint16_t(loadLE(p + 32 + 2 * i, 2));
    h.lmdBits = std::int32_t(std::uint32_t(loadLE(p + 40, 4)));
    h.lState = std::uint16_t(loadLE(p + 44, 2));
    h.mState = std::uint16_t(loadLE(p + 46, 2));
    h.dState = std::uint16_t(loadLE(p + 48, 2));
    for (std::size_t i = 0; i < kFrequencyCount; ++i) h.freq[i] = std::uint16_t(loadLE(p + 50 + 2 * i, 2));
    return kV1HeaderBytes;
}

// The compact frequency code: a prefix code read from the low bits, 2 to 14 bits long.
std::uint16_t decodeFrequency(std::uint32_t bits, int& length) {
    static constexpr std::array<std::int8_t, 32> kLengths{2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14,
                                                          2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};
    // The -1 entries are never returned: their lengths are 8 or 14, and those cases return
    // earlier.
    static constexpr std::array<std::int8_t, 32> kValues{0, 2, 1, 4, 0, 3, 1, -1, 0, 2, 1, 5, 0, 3, 1, -1,
                                                         0, 2, 1, 6, 0, 3, 1, -1, 0, 2, 1, 7, 0, 3, 1, -1};
    const std::uint32_t low = bits & 31;
    length = kLengths[low];
    // Bit 4 is already part of the value here, which is why entries 7 and 23 share this length.
    // Results run from 8 to 23, and the 14-bit form continues from 24 to 1047.
    if (length == 8) return std::uint16_t(8 + ((bits >> 4) & 0xf));
    if (length == 14) return std::uint16_t(24 + ((bits >> 4) & 0x3ff));
    return std::uint16_t(kValues[low]);
}

std::size_t parseV2Header(const std::uint8_t* p, std::size_t available, BlockHeader& h) {
    if (available < kV2FixedHeaderBytes) fail("truncated block header");
    h.rawBytes = std::uint32_t(loadLE(p + 4, 4));
    const std::uint64_t v0 = loadLE(p + 8, 8);
    const std::uint64_t v1 = loadLE(p + 16, 8);
    const std::uint64_t v2 = loadLE(p + 24, 8);
    h.literalCount = std::uint32_t(field(v0, 0, 20));
    h.literalPayloadBytes = std::uint32_t(field(v0, 20, 20));
    h.matchCount = std::uint32_t(field(v0, 40, 20));
    // Three bits hold 0 to 7, so the result is -7 to 0 as BackwardBitReader requires.
    h.literalBits = std::int32_t(field(v0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i) h.literalState[i] = std::uint16_t(field(v1, 10 * i, 10));
    h.lmdPayloadBytes = std::uint32_t(field(v1, 40, 20));
    h.lmdBits = std::int32_t(field(v1, 60, 3)) - 7;
    const std::size_t headerBytes = std::size_t(field(v2, 0, 32));
    h.lState = std::uint16_t(field(v2, 32, 10));
    h.mState = std::uint16_t(field(v2, 42, 10));
    h.dState = std::uint16_t(field(v2, 52, 10));
    // Must come before the end pointer is formed, since the size is taken straight from the input.
    if (headerBytes < kV2FixedHeaderBytes || headerBytes > available) fail("bad block header size");
    // With zero frequencies no state is valid, so such a block can decode only if it has no
    // literals and no matches.
    if (headerBytes == kV2FixedHeaderBytes) return headerBytes; // tables omitted: all zero

    const std::uint8_t* src = p + kV2FixedHeaderBytes;
    const std::uint8_t* end = p + headerBytes;
    std::uint32_t accum = 0;
    int accumBits = 0;
    for (auto& value : h.freq) {
        // Leaves at least 25 bits while input lasts, more than the longest code needs.
        while (src < end && accumBits + 8 <= 32) {
            accum |= std::uint32_t(*src++) << accumBits;
            accumBits += 8;
        }
        int length = 0;
        value = decodeFrequency(accum, length);
        // Past the end of the input the missing bits read as zero, so a cut-off code is noticed
        // only by comparing lengths.
        if (length > accumBits) fail("truncated frequency table");
        accum >>= length;
        accumBits -= length;
    }
    // Only the padding of the last byte, at most 7 bits, may be left over.
    if (accumBits >= 8 || src != end) fail("frequency table size mismatch");
    return headerBytes;
}

void decodeFseBlock(const BlockHeader& h, const std::uint8_t* input, const std::uint8_t* payload, std::string& out,
                    std::size_t blockEnd) {
    // Comes before the literal count is rounded up and used as a buffer size, so the addition
    // cannot wrap and the buffer stays small.
    if (h.literalCount > kLiteralsPerBlock || h.matchCount > kMatchesPerBlock) fail("block counts out of range");
    for (const auto state : h.literalState)
        if (state >= kLiteralStates) fail("literal state out of range");
    if (h.lState >= kLStates || h.mState >= kMStates || h.dState >= kDStates) fail("match state out of range");

    const std::uint16_t* lFreq = h.freq.data();
    const std::uint16_t* mFreq = lFreq + kLSymbols;
    const std::uint16_t* dFreq = mFreq + kMSymbols;
    const std::uint16_t* literalFreq = dFreq + kDSymbols;

    // Rounds up to a multiple of four, for example 5 to 8, because literals are decoded four at a
    // time.
    std::vector<std::uint8_t> literals((h.literalCount + 3) & ~3u);
    if (!literals.empty()) {
        const auto table = symbolTable(kLiteralStates, literalFreq, kLiteralSymbols);
        BackwardBitReader in(input, payload, payload + h.literalPayloadBytes, h.literalBits);
        std::array<std::uint32_t, 4> states{h.literalState[0], h.literalState[1], h.literalState[2], h.literalState[3]};
        for (std::size_t i = 0; i < literals.size(); i += 4) {
            // One refill covers all four lanes: a literal state reads at most 10 bits, so 40 of
            // the 56 guaranteed.
            in.refill();
            // The lanes keep separate states but share one bit stream, so their order here is part
            // of the format.
            for (std::size_t lane = 0; lane < 4; ++lane) literals[i + lane] = decodeSymbol(states[lane], table, in);
        }
    }

    if (h.matchCount > 0) {
        const auto lTable = valueTable(kLStates, lFreq, kLSymbols, kLExtraBits.data(), kLBaseValue.data());
        const auto mTable = valueTable(kMStates, mFreq, kMSymbols, kMExtraBits.data(), kMBaseValue.data());
        const auto dTable = valueTable(kDStates, dFreq, kDSymbols, kDExtraBits.data(), kDBaseValue.data());
        const std::uint8_t* lmd = payload + h.literalPayloadBytes;
        BackwardBitReader in(input, lmd, lmd + h.lmdPayloadBytes, h.lmdBits);
        std::uint32_t lState = h.lState, mState = h.mState, dState = h.dState;
        std::int64_t distance = 0; // none yet
        std::size_t nextLiteral = 0;
        for (std::uint32_t match = 0; match < h.matchCount; ++match) {
            // One refill covers all three values: at most 14 bits for L, 17 for M and 23 for D, 54
            // in total.
            in.refill();
            const std::int64_t literalLength = decodeValue(lState, lTable, in);
            const std::int64_t matchLength = decodeValue(mState, mTable, in);
            const std::int64_t newDistance = decodeValue(dState, dTable, in);
            // A decoded distance of zero means the previous match's distance is used again.
            if (newDistance != 0) distance = newDistance;

            if (std::size_t(literalLength) > literals.size() - nextLiteral) fail("literal run past the literals");
            // out.size() never passes blockEnd, so the unsigned subtraction cannot wrap.
            if (std::size_t(literalLength + matchLength) > blockEnd - out.size()) fail("block longer than declared");
            // Literals go out before the match, which may copy from them.
            out.append(reinterpret_cast<const char*>(literals.data() + nextLiteral), std::size_t(literalLength));
            nextLiteral += std::size_t(literalLength);
            if (matchLength > 0) {
                if (distance <= 0 || std::size_t(distance) > out.size()) fail("match distance out of range");
                std::size_t from = out.size() - std::size_t(distance);
                // Copies byte by byte because source and target may overlap: after "ab", distance
                // 2 and length 5 append "ababa". An index is used since push_back may move the
                // buffer.
                for (std::int64_t i = 0; i < matchLength; ++i) out.push_back(out[from++]);
            }
        }
    }
    if (out.size() != blockEnd) fail("block shorter than declared");
}

// Compares the declared size with what is left of the cap: with 90 of 100 bytes used, 10 pass and
// 11 throw. Finished blocks have exactly their declared size, so out never exceeds the cap and the
// subtraction cannot wrap.
void reserveBlock(const std::string& out, std::uint64_t rawBytes, std::size_t maxDecodedBytes) {
    if (rawBytes > maxDecodedBytes - out.size())
        throw DecodeError("LZFSE data decodes to more than " + std::to_string(maxDecodedBytes) + " bytes");
}

} // namespace

std::string decompress(std::string_view compressed, std::size_t maxDecodedBytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(compressed.data());
    const std::size_t size = compressed.size();
    std::size_t pos = 0;
    std::string out;
    for (;;) {
        // Only an end-of-stream block finishes the loop normally, so empty input throws here.
        if (size - pos < 4) fail("missing end-of-stream block");
        const auto magic = std::uint32_t(loadLE(data + pos, 4));
        const std::size_t available = size - pos;
        switch (magic) {
        // Bytes after this magic are ignored.
        case kEndOfStreamMagic: return out;
        case kUncompressedMagic: {
            if (available < 8) fail("truncated block header");
            const std::uint64_t rawBytes = loadLE(data + pos + 4, 4);
            reserveBlock(out, rawBytes, maxDecodedBytes);
            if (available - 8 < rawBytes) fail("truncated raw block");
            out.append(compressed.substr(pos + 8, std::size_t(rawBytes)));
            pos += 8 + std::size_t(rawBytes);
            break;
        }
        case kCompressedV1Magic:
        case kCompressedV2Magic: {
            // Fresh for each block, so a v2 header without tables gets zero frequencies and not
            // those of the block before.
            BlockHeader header;
            const std::size_t headerBytes = magic == kCompressedV1Magic ? parseV1Header(data + pos, available, header)
                                                                        : parseV2Header(data + pos, available, header);
            reserveBlock(out, header.rawBytes, maxDecodedBytes);
            // Added in 64 bits, because two 32-bit sizes could wrap and slip past the next check.
            const std::uint64_t payloadBytes = std::uint64_t(header.literalPayloadBytes) + header.lmdPayloadBytes;
            if (available - headerBytes < payloadBytes) fail("truncated block payload");
            decodeFseBlock(header, data, data + pos + headerBytes, out, out.size() + header.rawBytes);
            pos += headerBytes + std::size_t(payloadBytes);
            break;
        }
        case kLZVNMagic: {
            if (available < 12) fail("truncated block header");
            const std::uint64_t rawBytes = loadLE(data + pos + 4, 4);
            const std::uint64_t payloadBytes = loadLE(data + pos + 8, 4);
            reserveBlock(out, rawBytes, maxDecodedBytes);
            if (available - 12 < payloadBytes) fail("truncated block payload");
            const std::size_t blockEnd = out.size() + std::size_t(rawBytes);
            if (!lzvn::decodeBlock(data + pos + 12, std::size_t(payloadBytes), out, blockEnd))
                fail("malformed LZVN block");
            // Needed because decodeBlock also returns true when its input ends early.
            if (out.size() != blockEnd) fail("LZVN block shorter than declared");
            // Moves on by the declared payload size, even if the LZVN end opcode came sooner.
            pos += 12 + std::size_t(payloadBytes);
            break;
        }
        default: fail("unknown block type");
        }
    }
}

} // namespace vesk::lzfse
