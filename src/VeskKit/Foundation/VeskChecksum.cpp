/*
 * Hashes file contents with Qt's SHA-256 over plain POSIX reads. Both entry points check their
 * size argument first, then go through a small reader class whose read fills the whole buffer
 * unless the file ends, so a short count means end of file. The full digest loops over one reused
 * buffer, while the partial one feeds the size, the head and perhaps the tail into a single hash.
 * Failed system calls become platform::FileError with the path and the errno text.
 */
#include "VeskKit/Foundation/VeskChecksum.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

#include "Platform/AtomicFile.hpp"

namespace {

// Upper bound for the read buffer, 67,108,864 bytes, however large a chunk the caller asks for.
constexpr std::int64_t kMaxBufferBytes = 64 * 1024 * 1024;

// The error number arrives by value, so building the message here can't overwrite the errno being
// reported.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
    throw platform::FileError(what + " " + file.string() + ": " + std::strerror(error));
}

// Closes the descriptor on every path out of a checksum.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& file)
        : path_(file), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        // Throwing from the constructor means the destructor doesn't run, so close never sees a
        // negative descriptor.
        if (fd_ < 0) fail("cannot open", file, errno);
    }
    ~ReadOnlyFile() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Reads until `size` bytes or the end of the file; returns the count.
    std::size_t read(char* buffer, std::size_t size) {
        std::size_t total = 0;
        // A single read may deliver fewer bytes than asked for, so the loop goes on until the
        // buffer is full or read returns 0.
        while (total < size) {
            const ssize_t n = ::read(fd_, buffer + total, size - total);
            if (n < 0) {
                // A signal interrupted the call before any data arrived; the same range is simply
                // asked for again.
                if (errno == EINTR) continue;
                fail("cannot read", path_, errno);
            }
            if (n == 0) break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }

    void seek(std::int64_t offset) {
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail("cannot seek in", path_, errno);
    }

private:
    std::filesystem::path path_;
    int fd_;
};

void requirePositive(std::int64_t requested, const char* what) {
    if (requested < 1) throw std::invalid_argument(std::string(what) + " must be at least 1 byte");
}

std::string hexDigest(QCryptographicHash& hash) { return hash.result().toHex().toStdString(); }

} // namespace

std::string VeskChecksum::sha256(const std::filesystem::path& file, std::int64_t chunkSize) {
    requirePositive(chunkSize, "chunk size");
    // The digest does not depend on the chunk size, so a huge one is capped.
    std::vector<char> buffer(static_cast<std::size_t>(std::min(chunkSize, kMaxBufferBytes)));
    ReadOnlyFile input(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (true) {
        const std::size_t n = input.read(buffer.data(), buffer.size());
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
        // A short count already means the end, which saves one more read. A file of exactly two
        // chunks fills the buffer twice and leaves through the zero count above instead.
        if (n < buffer.size()) break;
    }
    return hexDigest(hash);
}

std::string VeskChecksum::partialFingerprint(const std::filesystem::path& file, std::int64_t sampleBytes) {
    requirePositive(sampleBytes, "sample size");
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) fail("cannot read attributes of", file, errno);
    const std::int64_t size = static_cast<std::int64_t>(info.st_size);

    ReadOnlyFile input(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char sizeBytes[8];
    const auto unsignedSize = static_cast<std::uint64_t>(size);
    // Shifting fixes the byte order whatever the host uses: a size of 258 gives 2, 1 and six
    // zeros.
    for (int i = 0; i < 8; ++i) sizeBytes[i] = static_cast<char>((unsignedSize >> (8 * i)) & 0xFF);
    hash.addData(QByteArrayView(sizeBytes, 8));

    // A sample never holds more than the file.
    std::vector<char> buffer(static_cast<std::size_t>(std::min(sampleBytes, std::max<std::int64_t>(size, 0))));
    std::size_t n = input.read(buffer.data(), buffer.size());
    hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
    // With 64 KiB samples, a 100 KiB file has its tail read from 36 KiB on, overlapping the head
    // by 28 KiB. A file of exactly 64 KiB is covered by the head alone.
    if (sampleBytes < size) {
        input.seek(size - sampleBytes);
        n = input.read(buffer.data(), buffer.size());
        hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
    }
    return hexDigest(hash);
}
