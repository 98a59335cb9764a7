#pragma once
// SHA-256 fingerprints of files: a full streaming digest and a cheap partial
// fingerprint (size plus head and tail samples). Stateless; any thread.

#include <cstdint>
#include <filesystem>
#include <string>

class VeskChecksum {
public:
    VeskChecksum() = delete;

    static constexpr std::int64_t kDefaultChunkBytes = 1024 * 1024;
    static constexpr std::int64_t kDefaultSampleBytes = 64 * 1024;

    // 64 lower-case hex digits. Memory stays at one chunk. Throws
    // platform::FileError when the file can't be opened or read, and
    // std::invalid_argument for a chunk size below 1.
    static std::string sha256(const std::filesystem::path& file, std::int64_t chunkSize = kDefaultChunkBytes);
    // SHA-256 over the size (8 bytes little-endian), the first `sampleBytes`
    // and, when the file is longer, the last `sampleBytes`. Same errors.
    static std::string partialFingerprint(const std::filesystem::path& file,
                                          std::int64_t sampleBytes = kDefaultSampleBytes);
};
