#include "Platform/JPEGScans.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QBuffer>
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
// A segment's length counts its own two bytes.
constexpr int kLengthFieldBytes = 2;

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

// The next marker as libjpeg finds it, in entropy-coded data as between
// segments: fill bytes (0xFF) are passed over, and a 0xFF followed by a zero
// is data, not a marker.
std::optional<unsigned char> nextMarker(ByteReader& reader) {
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

} // namespace

int countScans(QIODevice& device, int limit) {
    ByteReader reader(device);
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

bool hasTooManyScans(QIODevice& device) {
    const qint64 start = device.pos();
    const int scans = countScans(device, kMaxScans);
    device.seek(start);
    return scans > kMaxScans;
}

bool hasTooManyScans(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return countScans(buffer, kMaxScans) > kMaxScans;
}

} // namespace platform::jpeg
