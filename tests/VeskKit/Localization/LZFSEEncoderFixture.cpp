/*
 * Builds compressed test blocks in one forward pass and several backward ones. A brute-force parse
 * turns the input into literal bytes plus literal/match/distance entries, and symbol counts over
 * these become state frequencies. Two entropy-coded streams are then written last symbol first,
 * because a decoder reads them from the end. The encoder states left over after the last push are
 * the ones a decoder starts from, so the header can only be assembled once both streams are
 * finished. Each block has its own tables, states and match history, which lets blocks be joined
 * freely before the end marker.
 */
#include "LZFSEEncoderFixture.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <vector>

#include "VeskKit/Localization/LZFSEFormat.hpp"

namespace lzfsetest {
namespace {
using namespace vesk::lzfse::format;

// These limits bound what the parser emits: matches stop growing at kMaxMatch, longer literal runs
// are split, and distances stay within kWindow. Larger lengths or distances must still fit the
// base and extra-bit tables, or symbolFor throws.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 2359;
constexpr std::size_t kMaxLiteralRun = 315;
constexpr std::size_t kWindow = 65535;

// Writes the lowest `bytes` bytes, least significant first, and drops anything above them, so
// 0x1234 in two bytes becomes 34 12.
void putLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
}

// Bits pushed first end up lowest, so a decoder reading from the end of the
// buffer sees them last.
class BitWriter {
public:
    void push(std::uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i) bits_.push_back((value >> i) & 1);
    }
    // The bytes, with eight zero bytes in front when `padded`, and the count
    // of valid bits in the last byte as -unused (-7..0). As in the format's
    // own encoder, only the match stream is padded: a short literal stream
    // leaves the decoder's first load reaching back into the block header.
    std::pair<std::string, int> finish(bool padded) const {
        // The zero bytes become part of the returned string, so the payload size stored in the
        // header includes them. The bit count describes the data alone: 13 bits need 2 bytes and
        // give 13 - 16 = -3, while no bits give 0.
        std::string out(padded ? 8 : 0, '\0');
        const std::size_t bytes = (bits_.size() + 7) / 8;
        std::string data(bytes, '\0');
        for (std::size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i]) data[i / 8] = char(data[i / 8] | (1 << (i % 8)));
        out += data;
        return {out, -int(bytes * 8 - bits_.size())};
    }

private:
    std::vector<bool> bits_;
};

// Scales counts so that the frequencies add up to exactly `states`, as the state layout requires.
// There must be no more distinct symbols than states. With no counts at all the result stays all
// zero.
std::vector<std::uint16_t> normalise(const std::vector<std::uint32_t>& counts, int states) {
    std::vector<std::uint16_t> freq(counts.size(), 0);
    std::uint64_t total = 0;
    for (auto c : counts) total += c;
    if (total == 0) return freq;
    int sum = 0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        if (counts[s] == 0) continue;
        // A symbol that occurs must keep at least one state, or encode could not represent it.
        // That minimum can push the sum too high: counts 1000, 1, 1 over 64 states give 63, 1, 1,
        // which is 65.
        freq[s] = std::uint16_t(std::max<std::uint64_t>(1, counts[s] * std::uint64_t(states) / total));
        sum += freq[s];
    }
    // The surplus comes off the largest frequency, where it costs least precision; 63, 1, 1
    // becomes 62, 1, 1.
    while (sum > states) {
        auto largest = std::max_element(freq.begin(), freq.end());
        --*largest;
        --sum;
    }
    // Rounding down can also leave states over, and the most frequent symbol gets them. Counts 1,
    // 1, 1 over 64 states give 21 each, and the first then rises to 22.
    while (sum < states) {
        auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
        ++freq[most];
        ++sum;
    }
    return freq;
}

// Encoder view of the decoder's state layout: symbol s owns states
// offset[s] .. offset[s]+f-1, and state offset+j reads `bits` and adds `delta`.
struct StateSlot {
    int bits;
    int delta;
};

// For each symbol, the slots' target ranges [delta, delta + 2^bits) cover 0 to states-1 without
// overlap, so exactly one slot fits any current state. With 64 states and f = 3, k is 5 and j0 is
// 1: slot 0 reads 5 bits and reaches 32..63, slots 1 and 2 read 4 bits and reach 0..15 and 16..31.
class FseEncoder {
public:
    FseEncoder(const std::vector<std::uint16_t>& freq, int states) : freq_(freq), states_(states) {
        int offset = 0;
        const int stateClz = std::countl_zero(std::uint32_t(states));
        slots_.resize(freq.size());
        offsets_.resize(freq.size());
        for (std::size_t s = 0; s < freq.size(); ++s) {
            offsets_[s] = offset;
            const int f = freq[s];
            offset += f;
            // An absent symbol gets no slots. Skipping it also keeps zero out of the k
            // computation, which is meant for f of at least 1.
            if (f == 0) continue;
            const int k = std::countl_zero(std::uint32_t(f)) - stateClz;
            const int j0 = ((2 * states) >> k) - f;
            for (int j = 0; j < f; ++j)
                slots_[s].push_back(j < j0 ? StateSlot{k, ((f + j) << k) - states}
                                           : StateSlot{k - 1, (j - j0) << (k - 1)});
        }
    }

    // Moves `state` back over symbol s; returns the bits the decoder will read.
    std::pair<std::uint32_t, int> encode(std::uint32_t& state, std::size_t symbol) const {
        // In the 64-state example with f = 3 and offset 0, state 40 falls in slot 0: the bits are
        // 40 - 32 = 8 and the new state is 0. A decoder in state 0 reads those 5 bits and gets
        // back to 32 + 8 = 40.
        const auto& slots = slots_.at(symbol);
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const auto& slot = slots[j];
            if (int(state) >= slot.delta && int(state) < slot.delta + (1 << slot.bits)) {
                const std::uint32_t bits = state - std::uint32_t(slot.delta);
                state = std::uint32_t(offsets_[symbol] + int(j));
                return {bits, slot.bits};
            }
        }
        throw std::logic_error("symbol without states");
    }

private:
    std::vector<std::uint16_t> freq_;
    int states_;
    std::vector<std::vector<StateSlot>> slots_;
    std::vector<int> offsets_;
};

// Returns the first symbol whose range base .. base + 2^extra - 1 holds the value. With no extra
// bits the range is the base value alone.
template <std::size_t N> std::size_t symbolFor(std::int64_t value, const std::array<std::int32_t, N>& base,
                                               const std::array<std::uint8_t, N>& extra) {
    for (std::size_t s = 0; s < N; ++s)
        if (value >= base[s] && value < base[s] + (std::int64_t(1) << extra[s])) return s;
    throw std::logic_error("value out of range");
}

struct Lmd {
    std::uint32_t l, m, d; // d == 0: repeat the previous distance
};

// Packs the frequencies as variable-length codes, lowest bit first. The low bits tell the length:
// 00 and 10 end after two bits, 01 means three, 011 five, 0111 eight and 1111 fourteen.
std::string frequencyTables(const std::vector<std::uint16_t>& all) {
    std::string out;
    std::uint64_t accum = 0;
    int bits = 0;
    for (const auto value : all) {
        std::uint32_t code;
        int length;
        switch (value) {
        case 0: code = 0, length = 2; break;
        case 1: code = 2, length = 2; break;
        case 2: code = 1, length = 3; break;
        case 3: code = 5, length = 3; break;
        case 4: code = 3, length = 5; break;
        case 5: code = 11, length = 5; break;
        case 6: code = 19, length = 5; break;
        case 7: code = 27, length = 5; break;
        default:
            // The low four bits mark the form and the rest hold the offset: 10 becomes 7 + (2 <<
            // 4) = 39 in 8 bits, and 100 becomes 15 + (76 << 4) = 1231 in 14 bits. Ten offset bits
            // reach up to 1047.
            if (value < 24)
                code = 7 + (std::uint32_t(value - 8) << 4), length = 8;
            else
                code = 15 + (std::uint32_t(value - 24) << 4), length = 14;
        }
        accum |= std::uint64_t(code) << bits;
        bits += length;
        while (bits >= 8) {
            out.push_back(char(accum & 0xff));
            accum >>= 8;
            bits -= 8;
        }
    }
    // Fewer than eight bits can remain here; the last byte is filled up with zero bits.
    if (bits > 0) out.push_back(char(accum & 0xff));
    return out;
}

} // namespace

std::string rawBlock(std::string_view bytes) {
    std::string out;
    putLE(out, kUncompressedMagic, 4);
    putLE(out, bytes.size(), 4);
    out += bytes;
    return out;
}

// `rawBytes` is the decoded size the caller claims; it is written as given and not compared with
// the payload.
std::string lzvnBlock(std::uint32_t rawBytes, std::string_view payload) {
    std::string out;
    putLE(out, kLZVNMagic, 4);
    putLE(out, rawBytes, 4);
    putLE(out, payload.size(), 4);
    out += payload;
    return out;
}

std::string endOfStream() {
    std::string out;
    putLE(out, kEndOfStreamMagic, 4);
    return out;
}

std::string fseBlock(std::string_view bytes, FseHeader header) {
    // Greedy parse into literal runs and matches (within this block only).
    std::vector<Lmd> lmds;
    std::string literals;
    std::size_t runStart = 0;
    std::uint32_t previousDistance = 0;
    // Emits the pending literals together with the match that follows them. A run of 700 becomes
    // 315, 315 and 70, and only the last entry carries the match. previousDistance starts at 0 and
    // real distances are at least 1, so a block's first match always states its distance.
    auto flushRun = [&](std::size_t end, std::uint32_t m, std::uint32_t d) {
        std::size_t run = end - runStart;
        while (run > kMaxLiteralRun) {
            lmds.push_back({std::uint32_t(kMaxLiteralRun), 0, 0});
            run -= kMaxLiteralRun;
        }
        lmds.push_back({std::uint32_t(run), m, d == previousDistance ? 0 : d});
        if (m > 0) previousDistance = d;
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t bestLength = 0, bestDistance = 0;
        const std::size_t from = i > kWindow ? i - kWindow : 0;
        // Tries every start in the window. The comparison may run past i, so a match can overlap
        // its own output: in "aaaaaaaa" position 1 matches at distance 1 for 7 bytes. On equal
        // lengths the earliest start, the farthest one, is kept.
        for (std::size_t j = from; j < i; ++j) {
            std::size_t length = 0;
            while (i + length < bytes.size() && length < kMaxMatch && bytes[j + length] == bytes[i + length]) ++length;
            if (length > bestLength) bestLength = length, bestDistance = i - j;
        }
        if (bestLength >= kMinMatch) {
            literals.append(bytes.substr(runStart, i - runStart));
            flushRun(i, std::uint32_t(bestLength), std::uint32_t(bestDistance));
            i += bestLength;
            runStart = i;
        } else {
            ++i;
        }
    }
    // Leftover literals go out as an entry without a match. Empty input also comes here, so a
    // block has at least one entry. The zero padding added afterwards rounds the literals up to
    // whole groups of four, and the header's literal count includes it.
    if (runStart < bytes.size() || lmds.empty()) {
        literals.append(bytes.substr(runStart));
        flushRun(bytes.size(), 0, 0);
    }
    while (literals.size() % 4 != 0) literals.push_back('\0');

    // The counts must cover exactly what is encoded below, padding included, because a symbol
    // missed here would have no states and make encode throw.
    std::vector<std::uint32_t> lCounts(kLSymbols), mCounts(kMSymbols), dCounts(kDSymbols), litCounts(kLiteralSymbols);
    for (const auto& x : lmds) {
        ++lCounts[symbolFor(x.l, kLBaseValue, kLExtraBits)];
        ++mCounts[symbolFor(x.m, kMBaseValue, kMExtraBits)];
        ++dCounts[symbolFor(x.d, kDBaseValue, kDExtraBits)];
    }
    for (unsigned char c : literals) ++litCounts[c];
    const auto lFreq = normalise(lCounts, kLStates);
    const auto mFreq = normalise(mCounts, kMStates);
    const auto dFreq = normalise(dCounts, kDStates);
    const auto litFreq = normalise(litCounts, kLiteralStates);

    // Literal stream: four interleaved states, encoded back to front.
    const FseEncoder litEncoder(litFreq, kLiteralStates);
    std::array<std::uint32_t, 4> litStates{0, 0, 0, 0};
    BitWriter litBits;
    // The unsigned counter reaches exactly 0 only because the size is a multiple of four. Lanes
    // run 3 to 0 so that the decoder gets them back as 0 to 3.
    for (std::size_t g = literals.size(); g > 0; g -= 4) {
        for (int lane = 3; lane >= 0; --lane) {
            const auto [value, count] = litEncoder.encode(litStates[lane], (unsigned char)literals[g - 4 + lane]);
            litBits.push(value, count);
        }
    }
    const auto [litPayload, litBitCount] = litBits.finish(false);

    // L, M, D stream: the decoder reads L, M, D per match, so push D, M, L.
    const FseEncoder lEncoder(lFreq, kLStates), mEncoder(mFreq, kMStates), dEncoder(dFreq, kDStates);
    std::uint32_t lState = 0, mState = 0, dState = 0;
    BitWriter lmdBits;
    auto pushValue = [&](const FseEncoder& encoder, std::uint32_t& state, std::int64_t value, const auto& base,
                         const auto& extra) {
        const std::size_t symbol = symbolFor(value, base, extra);
        const auto [stateBits, stateCount] = encoder.encode(state, symbol);
        // State bits sit above the extra bits so that one read yields both: state bits 3 with two
        // extra bits holding 1 give (3 << 2) | 1 = 13.
        const std::uint64_t combined =
            (std::uint64_t(stateBits) << extra[symbol]) | std::uint64_t(value - base[symbol]);
        lmdBits.push(combined, stateCount + extra[symbol]);
    };
    for (auto x = lmds.rbegin(); x != lmds.rend(); ++x) {
        pushValue(dEncoder, dState, x->d, kDBaseValue, kDExtraBits);
        pushValue(mEncoder, mState, x->m, kMBaseValue, kMExtraBits);
        pushValue(lEncoder, lState, x->l, kLBaseValue, kLExtraBits);
    }
    const auto [lmdPayload, lmdBitCount] = lmdBits.finish(true);

    // Both headers store the tables in this order: L, M, D, then literals.
    std::vector<std::uint16_t> allFreq;
    for (const auto* table : {&lFreq, &mFreq, &dFreq, &litFreq})
        allFreq.insert(allFreq.end(), table->begin(), table->end());

    std::string out;
    if (header == FseHeader::v2) {
        const std::string tables = frequencyTables(allFreq);
        // Fields are packed side by side without masking, so the counts and payload sizes must
        // stay below 2^20 or they spill into their neighbours. Adding 7 maps the bit counts -7..0
        // onto 0..7, which fits three bits.
        const std::uint64_t v0 = std::uint64_t(literals.size()) | (std::uint64_t(litPayload.size()) << 20) |
                                 (std::uint64_t(lmds.size()) << 40) | (std::uint64_t(litBitCount + 7) << 60);
        const std::uint64_t v1 = std::uint64_t(litStates[0]) | (std::uint64_t(litStates[1]) << 10) |
                                 (std::uint64_t(litStates[2]) << 20) | (std::uint64_t(litStates[3]) << 30) |
                                 (std::uint64_t(lmdPayload.size()) << 40) | (std::uint64_t(lmdBitCount + 7) << 60);
        const std::uint64_t v2 = std::uint64_t(kV2FixedHeaderBytes + tables.size()) | (std::uint64_t(lState) << 32) |
                                 (std::uint64_t(mState) << 42) | (std::uint64_t(dState) << 52);
        putLE(out, kCompressedV2Magic, 4);
        putLE(out, bytes.size(), 4);
        putLE(out, v0, 8);
        putLE(out, v1, 8);
        putLE(out, v2, 8);
        out += tables;
    } else {
        putLE(out, kCompressedV1Magic, 4);
        putLE(out, bytes.size(), 4);
        putLE(out, litPayload.size() + lmdPayload.size(), 4);
        putLE(out, literals.size(), 4);
        putLE(out, lmds.size(), 4);
        putLE(out, litPayload.size(), 4);
        putLE(out, lmdPayload.size(), 4);
        putLE(out, std::uint32_t(litBitCount), 4);
        for (auto s : litStates) putLE(out, s, 2);
        putLE(out, std::uint32_t(lmdBitCount), 4);
        putLE(out, lState, 2);
        putLE(out, mState, 2);
        putLE(out, dState, 2);
        for (auto f : allFreq) putLE(out, f, 2);
        // Only the header is in `out` at this point, so this fills it to its fixed size; it has to
        // come before the payloads are appended.
        out.resize(kV1HeaderBytes, '\0');
    }
    out += litPayload;
    out += lmdPayload;
    return out;
}

// `blockBytes` must not be zero, or the loop would not advance. 40000 bytes at the default size
// give blocks of 16384, 16384 and 7232; empty input gives just the end marker.
std::string compress(std::string_view bytes, FseHeader header, std::size_t blockBytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += blockBytes) out += fseBlock(bytes.substr(at, blockBytes), header);
    return out + endOfStream();
}

} // namespace lzfsetest
