/*
 * Decodes one LZVN payload and appends the result to out. For each opcode, classify picks the
 * layout, decodeBlock unpacks lengths and distance from it, and a shared tail copies the literals
 * and then the match. The distance is kept between opcodes, so matches without one of their own
 * reuse it. On false, out may already hold part of the block.
 */
#include "VeskKit/Localization/LZVNDecoder.hpp"

namespace vesk::lzfse::lzvn {
namespace {

enum class Op {
    smallDistance,
    mediumDistance,
    largeDistance,
    previousDistance,
    smallMatch,
    largeMatch,
    smallLiteral,
    largeLiteral,
    nop,
    endOfStream,
    undefined
};

// The fixed ranges must be tested before the low three bits: 0xa7 is a medium distance, though its
// low bits alone would make it a large one.
Op classify(std::uint8_t op) {
    if (op == 0x06) return Op::endOfStream;
    if (op == 0x0e || op == 0x16) return Op::nop;
    if ((op >= 0x70 && op <= 0x7f) || (op >= 0xd0 && op <= 0xdf)) return Op::undefined;
    if (op >= 0xa0 && op <= 0xbf) return Op::mediumDistance;
    if (op == 0xe0) return Op::largeLiteral;
    if (op > 0xe0 && op <= 0xef) return Op::smallLiteral;
    if (op == 0xf0) return Op::largeMatch;
    if (op > 0xf0) return Op::smallMatch;
    switch (op & 7) {
    case 7: return Op::largeDistance;
    // With no literal, a previous-distance match is coded as a small match instead.
    case 6: return op < 0x40 ? Op::undefined : Op::previousDistance;
    default: return Op::smallDistance;
    }
}

} // namespace

bool decodeBlock(const std::uint8_t* p, std::size_t size, std::string& out, std::size_t blockEnd) {
    std::size_t i = 0;
    std::size_t distance = 0;
    while (i < size) {
        const std::uint8_t op = p[i];
        const std::size_t left = size - i;
        std::size_t literalLength = 0;
        std::size_t matchLength = 0;
        std::size_t header = 1;
        switch (classify(op)) {
        case Op::endOfStream: return true;
        case Op::nop: ++i; continue;
        case Op::undefined: return false;
        case Op::smallDistance:
            if (left < 2) return false;
            literalLength = op >> 6;
            matchLength = ((op >> 3) & 7) + 3;
            // Opcode 0x49 followed by 0x10 gives 1 literal, a match of 4 and distance 256 + 16 =
            // 272.
            distance = (std::size_t(op & 7) << 8) | p[i + 1];
            header = 2;
            break;
        case Op::mediumDistance: {
            if (left < 3) return false;
            const std::size_t word = p[i + 1] | (std::size_t(p[i + 2]) << 8);
            literalLength = (op >> 3) & 3;
            // The word's two lowest bits extend the opcode's three, giving lengths 3 to 34; the
            // other 14 bits are the distance.
            matchLength = ((std::size_t(op & 7) << 2) | (word & 3)) + 3;
            distance = word >> 2;
            header = 3;
            break;
        }
        case Op::largeDistance:
            if (left < 3) return false;
            literalLength = op >> 6;
            matchLength = ((op >> 3) & 7) + 3;
            distance = p[i + 1] | (std::size_t(p[i + 2]) << 8);
            header = 3;
            break;
        case Op::previousDistance:
            literalLength = op >> 6;
            matchLength = ((op >> 3) & 7) + 3;
            break;
        case Op::smallMatch: matchLength = op & 0xf; break;
        case Op::largeMatch:
            if (left < 2) return false;
            // Continues where the small form stops: that one reaches 15, this one covers 16 to
            // 271.
            matchLength = std::size_t(p[i + 1]) + 16;
            header = 2;
            break;
        case Op::smallLiteral: literalLength = op & 0xf; break;
        case Op::largeLiteral:
            if (left < 2) return false;
            literalLength = std::size_t(p[i + 1]) + 16;
            header = 2;
            break;
        }
        i += header;
        // Literals must fit both the remaining input and the declared block size.
        if (literalLength > size - i || literalLength > blockEnd - out.size()) return false;
        out.append(reinterpret_cast<const char*>(p + i), literalLength);
        i += literalLength;
        if (matchLength > 0) {
            // Tested after the literals are appended, since the match may reach into them. A zero
            // distance also catches a match that comes before any distance was set.
            if (distance == 0 || distance > out.size() || matchLength > blockEnd - out.size()) return false;
            std::size_t from = out.size() - distance;
            // Runs forward one byte at a time, so a distance shorter than the match repeats the
            // bytes just written.
            for (std::size_t k = 0; k < matchLength; ++k) out.push_back(out[from++]);
        }
    }
    // Input that ends without an end opcode is accepted; the caller compares the output length.
    return true;
}

} // namespace vesk::lzfse::lzvn
