/*
 * Derives a video track's size, codec and bit rate from a natural size. 1921 x 1081 becomes 1920 x
 * 1080, which gives 8294400 bit/s for H.264 and 6220800 for HEVC; 640 x 480 would give 1228800 for
 * H.264 and is raised to the floor.
 */
#include "GlimraCore/Recording/RecordingVideoFormat.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinSide = 2;
constexpr int kMaxSide = 16384;
constexpr std::int64_t kH264BitsPerPixel = 4;
constexpr std::int64_t kHEVCBitsPerPixel = 3;

int evenSide(double length) {
    if (!std::isfinite(length)) return kMinSide;
    // Clamping comes before the cast, as converting a double beyond int's range is undefined. Both
    // bounds are even, so clearing the lowest bit cannot leave them.
    const int whole = static_cast<int>(std::clamp(std::floor(length), double(kMinSide), double(kMaxSide)));
    return whole & ~1;
}

} // namespace

RecordingVideoFormat RecordingVideoFormat::make(QSizeF naturalSize, bool useHEVC) {
    RecordingVideoFormat format;
    format.size = QSize(evenSide(naturalSize.width()), evenSide(naturalSize.height()));
    format.codec = useHEVC ? platform::media::VideoCodec::hevc : platform::media::VideoCodec::h264;
    const std::int64_t pixels = std::int64_t(format.size.width()) * format.size.height();
    format.bitRate = std::max(kMinBitRate, pixels * (useHEVC ? kHEVCBitsPerPixel : kH264BitsPerPixel));
    return format;
}
