#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "VeskKit/Foundation/VeskChecksum.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

fs::path writeFile(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

constexpr const char* kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

} // namespace

TEST(VeskChecksumTest, MatchesKnownDigestsForAnyChunkSize) {
    testsupport::TempDir dir;
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", kEmptyDigest},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        const fs::path file = writeFile(dir, "data.bin", c.bytes);
        for (const std::int64_t chunk : {std::int64_t{1}, std::int64_t{3}, std::int64_t{64}, std::int64_t{4096},
                                         std::int64_t{1} << 20, std::int64_t{1} << 40})
            EXPECT_EQ(VeskChecksum::sha256(file, chunk), c.digest) << c.bytes.size() << " bytes, chunk " << chunk;
    }
}

TEST(VeskChecksumTest, RejectsBadSizesAndMissingFiles) {
    testsupport::TempDir dir;
    const fs::path file = writeFile(dir, "a.bin", "");
    EXPECT_THROW(VeskChecksum::sha256(file, 0), std::invalid_argument);
    EXPECT_THROW(VeskChecksum::sha256(file, -4), std::invalid_argument);
    EXPECT_THROW(VeskChecksum::partialFingerprint(file, 0), std::invalid_argument);
    EXPECT_THROW(VeskChecksum::sha256(dir / "missing.bin"), platform::FileError);
    EXPECT_THROW(VeskChecksum::partialFingerprint(dir / "missing.bin"), platform::FileError);
    EXPECT_THROW(VeskChecksum::sha256(dir.path()), platform::FileError) << "a folder is not a file";
}

TEST(VeskChecksumTest, PartialFingerprintSeesSizeHeadAndTailOnly) {
    testsupport::TempDir dir;
    const std::string head(4, 'H');
    const std::string tail(4, 'T');
    const fs::path a = writeFile(dir, "a.bin", head + "middle-one" + tail);
    const fs::path b = writeFile(dir, "b.bin", head + "MIDDLE-TWO" + tail);
    const fs::path c = writeFile(dir, "c.bin", head + "middle-one" + "TTTX");
    const fs::path d = writeFile(dir, "d.bin", head + "middle-one!" + tail);
    EXPECT_EQ(VeskChecksum::partialFingerprint(a, 4), VeskChecksum::partialFingerprint(b, 4));
    EXPECT_NE(VeskChecksum::partialFingerprint(a, 4), VeskChecksum::partialFingerprint(c, 4));
    EXPECT_NE(VeskChecksum::partialFingerprint(a, 4), VeskChecksum::partialFingerprint(d, 4)) << "size differs";
    EXPECT_NE(VeskChecksum::partialFingerprint(a, 16), VeskChecksum::partialFingerprint(b, 16));
}

TEST(VeskChecksumTest, PartialFingerprintHashesSizeThenSamples) {
    testsupport::TempDir dir;
    // 6 bytes with k = 4: size (little-endian), "abcd", then "cdef" from offset 2.
    const fs::path overlap = writeFile(dir, "o.bin", "abcdef");
    const fs::path reference = writeFile(dir, "r.bin", std::string("\x06\0\0\0\0\0\0\0", 8) + "abcdcdef");
    EXPECT_EQ(VeskChecksum::partialFingerprint(overlap, 4), VeskChecksum::sha256(reference));
    // A file no longer than k contributes only its head.
    const fs::path small = writeFile(dir, "s.bin", "abc");
    const fs::path smallReference = writeFile(dir, "sr.bin", std::string("\x03\0\0\0\0\0\0\0", 8) + "abc");
    EXPECT_EQ(VeskChecksum::partialFingerprint(small, 3), VeskChecksum::sha256(smallReference));
    EXPECT_EQ(VeskChecksum::partialFingerprint(small, 1 << 30), VeskChecksum::sha256(smallReference));
}
