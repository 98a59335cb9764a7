#include "Platform/JPEGScans.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include <QIODevice>

namespace platform::jpeg {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr unsigned char kMarkerByte = 0xFF;
constexpr unsigned char kStuffedZero = 0x00;
constexpr unsigned char kTemporaryMarker = 0x01;
constexpr unsigned char kFirstRestartMarker = 0xD0;
constexpr unsigned char kLastRestartMarker = 0xD7;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kStartOfImageBytes[] = {kMarkerByte, kStartOfImage};
// A segment's length counts its own two bytes.
constexpr int kLengthFieldBytes = 2;
// The work of counting: one unit for each byte searched, a few for each marker.
constexpr std::uint64_t kWorkPerByte = 1;
constexpr std::uint64_t kWorkPerMarker = 16;
// All counts in some data may look at it this many times over, plus a fixed
// allowance for small data, before the data counts as made to waste time.
constexpr std::uint64_t kMaxPassesOverData = 8;
constexpr std::uint64_t kWorkAllowance = 1 << 20;
// JNG and MNG: an eight-byte signature, then chunks of a length, a type, the
// data and a CRC.
constexpr std::string_view kJNGSignature("\x8BJNG\r\n\x1A\n", 8);
constexpr std::string_view kMNGSignature("\x8AMNG\r\n\x1A\n", 8);
constexpr std::ptrdiff_t kNetworkSignatureBytes = 8;
constexpr std::ptrdiff_t kChunkHeaderBytes = 8;
constexpr std::ptrdiff_t kChunkTypeAt = 4;
constexpr std::size_t kChunkTypeBytes = 4;
constexpr std::uint64_t kChunkCRCBytes = 4;

// The device read a chunk at a time.
class ByteReader {
public:
    explicit ByteReader(QIODevice& device) : device_(device) {}

    // False at the end of the data.
    bool next(unsigned char& byte) {
        if (at_ == chunk_.size() && !refill()) return false;
        byte = static_cast<unsigned char>(chunk_[at_++]);
        return true;
    }

    // Passes over everything before the next 0xFF and takes that byte; false
    // at the end of the data.
    bool nextMarkerByte() {
        for (;;) {
            const char* begin = chunk_.constData() + at_;
            const auto* found = static_cast<const char*>(std::memchr(begin, kMarkerByte, chunk_.size() - at_));
            if (found) {
                at_ += found - begin + 1;
                return true;
            }
            if (!refill()) return false;
        }
    }

    bool skip(qint64 count) {
        const qint64 buffered = std::min<qint64>(count, chunk_.size() - at_);
        at_ += buffered;
        count -= buffered;
        return count == 0 || device_.skip(count) == count;
    }

private:
    bool refill() {
        chunk_ = device_.read(kChunkBytes);
        at_ = 0;
        return !chunk_.isEmpty();
    }

    QIODevice& device_;
    QByteArray chunk_;
    qsizetype at_ = 0;
};

// Bytes in memory, with a count of the work done on them: bytes searched
// for markers, and a share for every marker met.
class SpanReader {
public:
    SpanReader(const unsigned char* begin, const unsigned char* end) : at_(begin), end_(end) {}

    bool next(unsigned char& byte) {
        if (at_ == end_) return false;
        byte = *at_++;
        work_ += kWorkPerByte;
        return true;
    }

    bool nextMarkerByte() {
        const auto* found =
            static_cast<const unsigned char*>(std::memchr(at_, kMarkerByte, static_cast<std::size_t>(end_ - at_)));
        const auto* stop = found ? found + 1 : end_;
        work_ += static_cast<std::uint64_t>(stop - at_) * kWorkPerByte + kWorkPerMarker;
        at_ = stop;
        return found != nullptr;
    }

    bool skip(qint64 count) {
        if (count > end_ - at_) {
            at_ = end_;
            return false;
        }
        at_ += count;
        return true;
    }

    std::uint64_t work() const { return work_; }

private:
    const unsigned char* at_;
    const unsigned char* end_;
    std::uint64_t work_ = 0;
};

// The next marker as libjpeg finds it, in entropy-coded data as between
// segments: fill bytes (0xFF) are passed over, and a 0xFF followed by a zero
// is data, not a marker.
template <typename Reader> std::optional<unsigned char> nextMarker(Reader& reader) {
    for (;;) {
        if (!reader.nextMarkerByte()) return std::nullopt;
        unsigned char byte = kMarkerByte;
        while (byte == kMarkerByte)
            if (!reader.next(byte)) return std::nullopt;
        if (byte != kStuffedZero) return byte;
    }
}

bool standsAlone(unsigned char marker) {
    return marker == kTemporaryMarker || (marker >= kFirstRestartMarker && marker <= kLastRestartMarker);
}

// The scans libjpeg takes from the reader's data, counted up to `limit + 1`.
template <typename Reader> int countScansIn(Reader& reader, int limit) {
    unsigned char first = 0;
    unsigned char second = 0;
    // The decoder takes only data that opens with the start-of-image marker.
    if (!reader.next(first) || !reader.next(second) || first != kMarkerByte || second != kStartOfImage) return 0;
    int scans = 0;
    while (const auto marker = nextMarker(reader)) {
        // A second start of image ends the decode as an error.
        if (*marker == kEndOfImage || *marker == kStartOfImage) break;
        // Restart markers also sit inside a scan's data without ending it.
        if (standsAlone(*marker)) continue;
        if (*marker == kStartOfScan && ++scans > limit) break;
        unsigned char high = 0;
        unsigned char low = 0;
        if (!reader.next(high) || !reader.next(low)) break;
        const int length = high << 8 | low;
        // A scan's coded data follows its header; the next marker search runs through it.
        if (length > kLengthFieldBytes && !reader.skip(length - kLengthFieldBytes)) break;
    }
    return scans;
}

// Whether any JPEG that starts in the bytes, where a decoder might be sent
// (a strip, a tile, a preview inside another JPEG's segment), has too many
// scans. Each start is counted on its own; the work of all counts is
// bounded, so bytes made of overlapping starts cost no more than a few
// passes: past that bound they count as too many.
bool anyJPEGHasTooManyScans(const unsigned char* begin, const unsigned char* end) {
    const auto size = static_cast<std::uint64_t>(end - begin);
    const std::uint64_t budget = size * kWorkPerByte * kMaxPassesOverData + kWorkAllowance;
    std::uint64_t work = 0;
    for (const unsigned char* at = begin; at + 1 < end;) {
        const auto* found = static_cast<const unsigned char*>(
            ::memmem(at, static_cast<std::size_t>(end - at), kStartOfImageBytes, sizeof kStartOfImageBytes));
        if (!found) break;
        at = found + 1;
        SpanReader reader(found, end);
        const int scans = countScansIn(reader, kMaxScans);
        work += reader.work();
        if (scans > kMaxScans || work > budget) return true;
    }
    return false;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool startsWith(const unsigned char* begin, const unsigned char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - begin) >= prefix.size() &&
           std::memcmp(begin, prefix.data(), prefix.size()) == 0;
}

// A JNG, or an MNG that may hold JNG images, keeps each JPEG split over its
// JDAT chunks (the alpha channel's over JDAA chunks), and the chunk headers
// may cut a marker in two. The pieces are joined as the decoder joins them,
// then checked like any other data.
bool jngHasTooManyScans(const unsigned char* begin, const unsigned char* end) {
    QByteArray colour;
    QByteArray alpha;
    for (const unsigned char* at = begin + kNetworkSignatureBytes; end - at >= kChunkHeaderBytes;) {
        const std::uint64_t length = bigEndian32(at);
        const std::string_view type(reinterpret_cast<const char*>(at + kChunkTypeAt), kChunkTypeBytes);
        at += kChunkHeaderBytes;
        const std::uint64_t available = static_cast<std::uint64_t>(end - at);
        const auto taken = static_cast<qsizetype>(std::min(length, available));
        if (type == "JDAT") colour.append(reinterpret_cast<const char*>(at), taken);
        if (type == "JDAA") alpha.append(reinterpret_cast<const char*>(at), taken);
        if (length + kChunkCRCBytes >= available) break;
        at += length + kChunkCRCBytes;
    }
    const auto over = [](const QByteArray& bytes) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        return anyJPEGHasTooManyScans(data, data + bytes.size());
    };
    return over(colour) || over(alpha);
}

bool bytesHaveTooManyScans(const unsigned char* begin, const unsigned char* end) {
    if (startsWith(begin, end, kJNGSignature) || startsWith(begin, end, kMNGSignature))
        if (jngHasTooManyScans(begin, end)) return true;
    return anyJPEGHasTooManyScans(begin, end);
}

} // namespace

int countScans(QIODevice& device, int limit) {
    ByteReader reader(device);
    return countScansIn(reader, limit);
}

bool hasTooManyScans(QIODevice& device) {
    const qint64 start = device.pos();
    // Read, not mapped: a file cut short meanwhile must not end the process.
    const bool tooMany = hasTooManyScans(device.readAll());
    device.seek(start);
    return tooMany;
}

bool hasTooManyScans(const QByteArray& data) {
    const auto* begin = reinterpret_cast<const unsigned char*>(data.constData());
    return bytesHaveTooManyScans(begin, begin + data.size());
}

} // namespace platform::jpeg
