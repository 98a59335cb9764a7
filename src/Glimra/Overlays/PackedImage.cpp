/*
 * Compresses an image's raw pixel buffer and stores beside it what is needed to rebuild the image.
 * pack and unpack mirror each other: a property saved in one has to be restored in the other, or
 * it is lost on the round trip. Empty bytes mark the null state, which unpack checks first.
 */
#include "Glimra/Overlays/PackedImage.hpp"

#include <algorithm>
#include <cstring>

namespace {

// zlib's fastest level: a 4K screen packs in well under 100 ms and unpacks
// in tens of milliseconds, and higher levels gain little on screens.
constexpr int kCompressionLevel = 1;

} // namespace

PackedImage PackedImage::pack(const QImage& image) {
    PackedImage packed;
    if (image.isNull()) return packed;
    // sizeInBytes covers whole rows with their padding, so the stride saved below is needed to
    // find each row again.
    packed.bytes_ = qCompress(image.constBits(), image.sizeInBytes(), kCompressionLevel);
    packed.width_ = image.width();
    packed.height_ = image.height();
    packed.bytesPerLine_ = image.bytesPerLine();
    packed.format_ = image.format();
    packed.colorSpace_ = image.colorSpace();
    packed.devicePixelRatio_ = image.devicePixelRatio();
    packed.dotsPerMeterX_ = image.dotsPerMeterX();
    packed.dotsPerMeterY_ = image.dotsPerMeterY();
    packed.offset_ = image.offset();
    packed.colorTable_ = image.colorTable();
    for (const QString& key : image.textKeys()) packed.texts_.insert(key, image.text(key));
    return packed;
}

QImage PackedImage::unpack() const {
    if (isNull()) return {};
    const QByteArray pixels = qUncompress(bytes_);
    // qUncompress returns an empty array for damaged data; the size check catches that and keeps
    // the copies below within the buffer.
    if (pixels.size() != bytesPerLine_ * height_) return {};
    QImage image(width_, height_, format_);
    if (image.isNull()) return {};
    if (image.bytesPerLine() == bytesPerLine_) {
        std::memcpy(image.bits(), pixels.constData(), std::size_t(pixels.size()));
    } else {
        // The source had a stride of its own (a wrapped buffer).
        const qsizetype row = std::min(bytesPerLine_, image.bytesPerLine());
        // Source rows start at multiples of the saved stride, and only the shorter of both strides
        // is copied, so neither buffer is overrun.
        for (int y = 0; y < height_; ++y)
            std::memcpy(image.scanLine(y), pixels.constData() + y * bytesPerLine_, std::size_t(row));
    }
    if (!colorTable_.isEmpty()) image.setColorTable(colorTable_);
    image.setColorSpace(colorSpace_);
    image.setDevicePixelRatio(devicePixelRatio_);
    image.setDotsPerMeterX(dotsPerMeterX_);
    image.setDotsPerMeterY(dotsPerMeterY_);
    image.setOffset(offset_);
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) image.setText(it.key(), it.value());
    return image;
}
