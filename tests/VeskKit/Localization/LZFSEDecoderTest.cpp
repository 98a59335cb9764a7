/*
 * Exercises the LZFSE decoder with streams built block by block: raw, LZVN and FSE-coded blocks,
 * closed by an end marker. Valid streams must give back the exact input; damaged ones must end in
 * DecodeError, as must those that grow past the size cap. Most FSE streams come from the fixture's
 * own encoder, which could share a misunderstanding with the decoder, so the last test adds
 * streams from another encoder and compares digests. A seeded random test then covers damage that
 * the tables do not list.
 */
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>

#include "LZFSEEncoderFixture.hpp"
#include "VeskKit/Localization/LZFSEDecoder.hpp"

namespace {

using lzfsetest::FseHeader;

// Takes ints and converts each one explicitly, because values above 0x7f would be a narrowing
// error in a braced list of signed chars.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// The end opcode takes eight bytes: 0x06 and seven of padding.
const std::string kLZVNEnd = bytes({0x06, 0, 0, 0, 0, 0, 0, 0});

// Bytes range from 0 to alphabet - 1, so a small alphabet gives compressible data. The standard
// fixes the engine's output, which makes the same seed give the same bytes everywhere.
std::string randomBytes(std::size_t count, std::uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    std::string out(count, '\0');
    for (auto& c : out) c = char(rng() % alphabet);
    return out;
}

// Repeated words supply matches, and the ellipsis and dash-free punctuation around it bring in
// multi-byte UTF-8.
std::string sampleTexts() {
    return R"({"code":"de","strings":{"Cancel":"Abbrechen","Save":"Sichern","Save As…":"Sichern unter …"},)"
           R"("templates":{"Saved {0} of {1}":"{0} von {1} gespeichert","{0} files":"{0} Dateien"}})";
}

TEST(LZFSEDecompress, DecodesRawBlocksAndTheEndMarker) {
    using lzfsetest::endOfStream;
    using lzfsetest::rawBlock;
    // A lone end marker is a valid, empty stream, unlike input with no bytes at all, which is
    // rejected further down.
    EXPECT_EQ(vesk::lzfse::decompress(endOfStream()), "");
    EXPECT_EQ(vesk::lzfse::decompress(rawBlock("hello") + endOfStream()), "hello");
    // The empty block in the middle adds nothing and must not end the stream.
    EXPECT_EQ(vesk::lzfse::decompress(rawBlock("ab") + rawBlock("") + rawBlock("cd") + endOfStream()), "abcd");
    // Whatever follows the end marker is not part of the stream.
    EXPECT_EQ(vesk::lzfse::decompress(rawBlock("x") + endOfStream() + "trailing"), "x");
}

TEST(LZFSEDecompress, DecodesEveryLZVNOpcode) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRST";
    std::string payload;
    // A large literal stores its length less 16, so 0x04 means 20 bytes.
    payload += bytes({0xE0, 0x04}) + alphabet; // large literal: 20 bytes
    // The low three bits, 111, announce a two-byte little-endian distance, here 0x0014. Match
    // lengths are stored less 3, so zero bits mean M=3.
    payload += bytes({0x07, 0x14, 0x00});      // large distance: D=20, M=3
    // 0x46 is 01 000 110 in binary: one literal, M=0+3, and 110 for the distance used before,
    // still 20.
    payload += bytes({0x46}) + "z";            // previous distance, 1 literal, M=3
    payload += bytes({0xF2});                  // small match: M=2
    payload += bytes({0x0E});                  // nop
    // Large matches store their length less 16 and also reuse the previous distance.
    payload += bytes({0xF0, 0x00});            // large match: M=16
    // The match length is split: 001 from the opcode and the low two bits 01 of 0x15 form 5, plus
    // 3 is 8. The remaining bits of 0x15 give D=5.
    payload += bytes({0xA1, 0x15, 0x00});      // medium distance: D=5, M=8
    payload += bytes({0xE2}) + "yy";           // small literal: 2 bytes
    // The distance byte comes before the literal in the stream, yet the literal is output before
    // the match is copied.
    payload += bytes({0x48, 0x03}) + "q";      // small distance: 1 literal, M=4, D=3
    payload += kLZVNEnd;

    // The same edits spelled out by hand.
    std::string expected = alphabet;
    // Copies byte by byte, because a match may be longer than its distance. With D=5 and M=8 the
    // last three bytes repeat ones this same copy has just written.
    auto copy = [&](std::size_t distance, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    };
    copy(20, 3);
    expected += "z";
    copy(20, 3);
    copy(20, 2);
    copy(20, 16);
    copy(5, 8);
    expected += "yy";
    expected += "q";
    copy(3, 4);

    const auto stream = lzfsetest::lzvnBlock(std::uint32_t(expected.size()), payload) + lzfsetest::endOfStream();
    EXPECT_EQ(vesk::lzfse::decompress(stream), expected);
}

TEST(LZFSEDecompress, LZVNMatchesReachIntoEarlierBlocks) {
    // The LZVN block has no output of its own yet, so D=8 points at the start of the raw block. In
    // 0x2F the middle bits 101 give M=5+3=8.
    const auto stream = lzfsetest::rawBlock("abcdefgh") +
                        lzfsetest::lzvnBlock(8, bytes({0x2F, 0x08, 0x00}) + kLZVNEnd) + // D=8, M=8
                        lzfsetest::endOfStream();
    EXPECT_EQ(vesk::lzfse::decompress(stream), "abcdefghabcdefgh");
}

TEST(LZFSEDecompress, RejectsMalformedLZVNBlocks) {
    struct Case {
        const char* what;
        std::uint32_t rawBytes;
        std::string payload;
    };
    // Most cases first emit 'a' so that a match has something to refer to. In "match past the
    // block", 0x08 means M=4, and 1 + 4 exceeds the declared 4 bytes. In "previous distance never
    // set" the sizes agree, 1 + 4 = 5, so the unset distance is the only error.
    const Case cases[] = {
        {"undefined opcode 0x70", 4, bytes({0xE1, 'a', 0x70, 0, 0}) + kLZVNEnd},
        {"undefined opcode 0x1e", 4, bytes({0xE1, 'a', 0x1E}) + kLZVNEnd},
        {"undefined opcode 0xd3", 4, bytes({0xE1, 'a', 0xD3, 0, 0}) + kLZVNEnd},
        {"distance before the output", 4, bytes({0x00, 0x05}) + kLZVNEnd},
        {"previous distance never set", 5, bytes({0xE1, 'a', 0xF4}) + kLZVNEnd},
        {"literal past the payload", 5, bytes({0xE5, 'a', 'b'})},
        {"opcode cut short", 5, bytes({0xE1, 'a', 0x07, 0x01})},
        {"shorter than declared", 10, bytes({0xE3, 'a', 'b', 'c'}) + kLZVNEnd},
        {"match past the block", 4, bytes({0xE1, 'a', 0x08, 0x01}) + kLZVNEnd},
        {"literal past the block", 2, bytes({0xE3, 'a', 'b', 'c'}) + kLZVNEnd},
    };
    for (const auto& c : cases) {
        const auto stream = lzfsetest::lzvnBlock(c.rawBytes, c.payload) + lzfsetest::endOfStream();
        // The case name is printed, since all the cases share this one assertion.
        EXPECT_THROW(vesk::lzfse::decompress(stream), vesk::lzfse::DecodeError) << c.what;
    }
}

TEST(LZFSEDecompress, RoundTripsFseCodedBlocks) {
    std::string repeatedDistance;
    // The digit changes each time while the rest of the nine-byte unit recurs, so matches keep
    // returning at the same distances with single literals between them.
    for (int i = 0; i < 300; ++i) repeatedDistance += "ab" + std::string(1, char('0' + i % 10)) + "cdefgh";
    std::string mixed = sampleTexts();
    // The copied prefix grows by 7 bytes a round, from 0 to 133, which varies the match lengths
    // between the stretches of random literals.
    for (int i = 0; i < 20; ++i)
        mixed += randomBytes(37, std::uint32_t(i), 6) + sampleTexts().substr(0, std::size_t(i * 7));

    const std::pair<const char*, std::string> inputs[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"pack text", sampleTexts()},
        {"one long run", std::string(10000, 'x')},
        {"same distance again", repeatedDistance},
        {"random, literals only", randomBytes(5000, 7)},
        {"small alphabet", randomBytes(6000, 8, 4)},
        {"mixed, several blocks", mixed},
    };
    // The two headers carry the same tables, plain in v1 and packed in v2, so each input has to
    // pass through both parsers.
    for (const auto header : {FseHeader::v1, FseHeader::v2}) {
        for (const auto& [what, input] : inputs) {
            const auto stream = lzfsetest::compress(input, header, 4096);
            EXPECT_EQ(vesk::lzfse::decompress(stream), input) << what << (header == FseHeader::v1 ? " v1" : " v2");
        }
    }
    // The coder must have done real work for repetitive input.
    EXPECT_LT(lzfsetest::compress(repeatedDistance).size(), repeatedDistance.size() / 4);
}

// A few literals code into fewer than eight bytes; the decoder's first load
// then starts inside the block header, which a valid stream allows.
TEST(LZFSEDecompress, AcceptsLiteralStreamsShorterThanOneLoad) {
    for (const auto header : {FseHeader::v1, FseHeader::v2}) {
        for (const std::string input : {"a", "abcd", "hello, world"}) {
            const std::string block = lzfsetest::fseBlock(input, header);
            // Reads the size of the coded literals from the header. In v1 it starts at byte 20,
            // and two bytes are enough here. In v2 it is a 20-bit field starting in the upper half
            // of byte 10: that byte gives bits 0 to 3, byte 11 bits 4 to 11 and byte 12 bits 12 to
            // 19.
            const std::uint64_t literalBytes =
                header == FseHeader::v1
                    ? std::uint64_t(std::uint8_t(block[20])) | std::uint64_t(std::uint8_t(block[21])) << 8
                    : (std::uint64_t(std::uint8_t(block[10])) >> 4 | std::uint64_t(std::uint8_t(block[11])) << 4 |
                       std::uint64_t(std::uint8_t(block[12])) << 12) &
                          0xfffff;
            // Guards the premise: if the encoder ever produced eight bytes or more, the decode
            // below would no longer test the short load.
            EXPECT_LT(literalBytes, 8u) << input;
            EXPECT_EQ(vesk::lzfse::decompress(block + lzfsetest::endOfStream()), input) << input;
        }
    }
}

TEST(LZFSEDecompress, RejectsDamagedFseBlocks) {
    const std::string input = sampleTexts() + sampleTexts();
    const std::string v2 = lzfsetest::fseBlock(input, FseHeader::v2);
    const std::string v1 = lzfsetest::fseBlock(input, FseHeader::v1);
    const std::string end = lzfsetest::endOfStream();

    // Takes the block by value, so each case starts from an undamaged copy, and overwrites bytes
    // without changing the length.
    auto patched = [](std::string block, std::size_t offset, std::initializer_list<int> values) {
        for (int v : values) block[offset++] = char(v);
        return block;
    };
    // The v1 patches go just past a limit. A literal state of 0x0400 is 1024 where 1023 is the
    // highest, an L state of 0x40 is 64 where 63 is, and 0x2711 is 10001 matches where 10000 are
    // allowed. A declared size of 0x0fff is 4095, more than the block yields. In v2, a header size
    // of 16 would end inside the fixed 32 bytes. Most cases keep the end marker, so that its
    // absence cannot be what fails them.
    const std::pair<const char*, std::string> cases[] = {
        {"v2 header cut", v2.substr(0, 20)},
        {"v2 payload cut", v2.substr(0, v2.size() - 10) + end},
        {"v2 header size beyond the data", patched(v2, 24, {0xff, 0xff, 0xff, 0x00}) + end},
        {"v2 header size inside the fixed part", patched(v2, 24, {0x10, 0, 0, 0}) + end},
        {"v1 literal state out of range", patched(v1, 32, {0x00, 0x04}) + end},
        {"v1 L state out of range", patched(v1, 44, {0x40, 0x00}) + end},
        {"v1 frequencies overflow their states", patched(v1, 50, {0xff, 0x00}) + end},
        {"v1 too many matches", patched(v1, 16, {0x11, 0x27, 0, 0}) + end},
        {"v1 declared longer than it decodes", patched(v1, 4, {0xff, 0x0f, 0, 0}) + end},
        {"v1 bit count out of range", patched(v1, 28, {0x01, 0, 0, 0}) + end},
        {"no end marker", v2},
        {"unknown block", std::string("bvxZ") + std::string(16, '\0')},
        {"empty input", ""},
    };
    for (const auto& [what, stream] : cases)
        EXPECT_THROW(vesk::lzfse::decompress(stream), vesk::lzfse::DecodeError) << what;
}

TEST(LZFSEDecompress, StopsAtTheSizeCap) {
    // A header that claims 4 GiB fails before anything is allocated.
    const std::string huge = bytes({'b', 'v', 'x', '-', 0xff, 0xff, 0xff, 0xff}) + "abc";
    EXPECT_THROW(vesk::lzfse::decompress(huge), vesk::lzfse::DecodeError);

    // 3004 bytes in all: a cap of 3000 must fail, while a cap equal to the size must pass.
    const std::string input = std::string(3000, 'a') + "tail";
    const auto fse = lzfsetest::compress(input);
    EXPECT_THROW(vesk::lzfse::decompress(fse, 3000), vesk::lzfse::DecodeError);
    EXPECT_EQ(vesk::lzfse::decompress(fse, input.size()), input);

    // A tiny LZVN payload that expands past the cap.
    std::string payload = bytes({0xE1, 'a', 0x00, 0x01});         // 'a', then M=3 at D=1
    // 0xFF + 16 is 271, so every two bytes of payload add 271 bytes of output.
    for (int i = 0; i < 200; ++i) payload += bytes({0xF0, 0xFF}); // 271 more each
    payload += kLZVNEnd;
    // The first four bytes are 'a' and the match of 3 after it; the total is 4 + 200 * 271 =
    // 54204.
    const std::uint32_t expands = 4 + 200 * 271;
    const auto lzvn = lzfsetest::lzvnBlock(expands, payload) + lzfsetest::endOfStream();
    EXPECT_EQ(vesk::lzfse::decompress(lzvn).size(), expands);
    EXPECT_THROW(vesk::lzfse::decompress(lzvn, expands - 1), vesk::lzfse::DecodeError);

    // The cap counts every block of the stream together.
    const auto twoBlocks = lzfsetest::rawBlock(std::string(600, 'x')) + lzfsetest::rawBlock(std::string(600, 'y')) +
                           lzfsetest::endOfStream();
    // Each block's 600 bytes fit under 1000, but the two together make 1200.
    EXPECT_THROW(vesk::lzfse::decompress(twoBlocks, 1000), vesk::lzfse::DecodeError);
}

TEST(LZFSEDecompress, MutatedAndRandomInputFailsCleanly) {
    // A cap of 1 MiB bounds the memory and time a round can take when a damaged header claims a
    // huge size.
    constexpr std::size_t kCap = 1 << 20;
    constexpr int kRounds = 6000;
    const std::string text = sampleTexts() + std::string(500, 'q') + sampleTexts();
    // One seed or more for each kind of block, so that damage reaches every block parser and not
    // just the magic check.
    const std::vector<std::string> seeds = {
        lzfsetest::compress(text, FseHeader::v2, 512),
        lzfsetest::compress(text, FseHeader::v1),
        lzfsetest::compress(randomBytes(700, 3), FseHeader::v2),
        lzfsetest::rawBlock(text) + lzfsetest::endOfStream(),
        lzfsetest::lzvnBlock(11, bytes({0xE3, 'a', 'b', 'c', 0x28, 0x03}) + kLZVNEnd) + lzfsetest::endOfStream(),
    };
    const std::string magics[] = {"bvx-", "bvx1", "bvx2", "bvxn", "bvx$"};

    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    int decoded = 0;
    int rejected = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string input;
        switch (rng() % 4) {
        case 0: // pure noise behind a valid magic
            input = magics[rng() % 5] + randomBytes(rng() % 900, rng());
            break;
        case 1: { // a few flipped bytes
            input = seeds[rng() % seeds.size()];
            const int flips = 1 + int(rng() % 8);
            // A new value may equal the old one, and damage may hit a byte that does not matter,
            // so some of these inputs still decode.
            for (int i = 0; i < flips; ++i) input[rng() % input.size()] = char(rng());
            break;
        }
        case 2: { // truncated
            input = seeds[rng() % seeds.size()];
            // The new length is at most one less than the old, so at least the last byte is lost;
            // it can also be zero.
            input.resize(rng() % input.size());
            break;
        }
        default: { // a header field overwritten with an extreme value
            input = seeds[rng() % seeds.size()];
            // Starts at 4 to leave the magic intact, and goes no further than offset 63, where the
            // header fields lie. The seeds are all longer than four bytes, which keeps the modulus
            // above zero.
            const std::size_t at = 4 + rng() % std::min<std::size_t>(input.size() - 4, 60);
            // Each byte is chosen separately, so a field may become all ones, all zeros or a
            // mixture.
            for (std::size_t i = at; i < std::min(input.size(), at + 4); ++i) input[i] = char(rng() % 2 ? 0xff : 0x00);
        }
        }
        // Only DecodeError is caught. Any other exception leaves the loop and fails the test, so
        // damage has to be reported through this one type.
        try {
            const auto out = vesk::lzfse::decompress(input, kCap);
            ASSERT_LE(out.size(), kCap);
            ++decoded;
        } catch (const vesk::lzfse::DecodeError&) {
            ++rejected;
        }
    }
    EXPECT_EQ(decoded + rejected, kRounds);
    // The format has no checksum, so some altered streams decode to different bytes. The test asks
    // only that more than half are refused.
    EXPECT_GT(rejected, kRounds / 2);
}

} // namespace

// Streams written by another encoder (published test vectors), checked by digest.
TEST(LZFSEDecoderReference, DecodesStreamsFromAnotherEncoder) {
    // Holds the SHA-256 of the decoded output, so the plain text need not be stored here.
    struct Vector {
        const char* name;
        const char* hex;
        const char* sha256;
    };
    const Vector vectors[] = {
        {"lzvn block", "6276786e2c01000013000000c803616263f0fff005e163060000000000000062767824",
         "d9f5aeb06abebb3be3f38adec9a2e3b94228d52193be923eb4e24c9b56ee0930"},
        {"v2 block",
         "62767832df360000a401200e000d0030b92c8bef56220070a50000003984"
         "70085f00b0000000383e59c0f1090000005fc027710c0000fc031c1f03c7"
         "700cc70000000000000000006c00003600000000005f07000000e7000000"
         "00100060418004120000e06338f9061e8067629dacdf013e836fe041f807"
         "be80fd14fc0e3fc29f704700000000000000000000000000000000000000"
         "000000000000000000000000000000000000101288d24318d9f446277ac6"
         "885a4b5dea360854e4c4616262d667f9f1ff53187e598fe2f5ddf7b768f4"
         "bcc1f6441b9e55e0d1be84b4b91544337f11c4d0d615068c79817f5d19f2"
         "09c83975cf9669b7f3d1024d9cc795e8ac449090696a7660585fac1a891c"
         "40557bb46c1b62a35ab2608d574e82ba9f3956d0f811370c78d69b24240f"
         "fd80ec4eccb6dc1e7f1c6f2f276a71e9c73183844c3dce83088eeed6c77c"
         "3e35316f414db430fcd2e22d0c07998d601addd5907f852df080386fe69e"
         "b78675198704b4bf5361caaf482e9333c6de0d46fbf87b4387fc6ac57116"
         "0300000000000000000066b7fffffff3fffa3ff7ff1fd2273e1f85c5f04f"
         "0f4945ab8462767824",
         "73d3dd96ca2e2f0144a117019256d770ee7c6febeaee09b24956c723ae22b529"},
    };
    for (const auto& v : vectors) {
        const QByteArray compressed = QByteArray::fromHex(v.hex);
        std::string decoded;
        // The length is passed explicitly because the stream contains zero bytes, at which a C
        // string would end.
        ASSERT_NO_THROW(decoded = vesk::lzfse::decompress(std::string_view(compressed.constData(), compressed.size())))
            << v.name;
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(decoded), QCryptographicHash::Sha256);
        EXPECT_EQ(digest.toHex().toStdString(), v.sha256) << v.name;
    }
}
