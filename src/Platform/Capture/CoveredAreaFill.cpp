#include "Platform/Capture/CoveredAreaFill.hpp"

#include <algorithm>
#include <cstring>

#include <QtEndian>

#include "Platform/Capture/MappedImage.hpp"

namespace platform {

namespace {

constexpr int kBytesPerPixel = 4;
constexpr QImage::Format kFormat = QImage::Format_RGBA8888_Premultiplied;

void copyRect(const QImage& from, QImage& to, const QRect& rect) {
    const std::size_t bytes = std::size_t(rect.width()) * kBytesPerPixel;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(to.scanLine(y) + std::size_t(rect.left()) * kBytesPerPixel,
                    from.constScanLine(y) + std::size_t(rect.left()) * kBytesPerPixel, bytes);
}

void blacken(QImage& frame, const QRegion& covered) {
    const QRgb black = qToBigEndian<QRgb>(0x000000FFu); // R, G, B, A in memory
    for (const QRect& rect : covered.intersected(frame.rect()))
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(frame.scanLine(y)) + rect.left(), rect.width(), black);
}

} // namespace

CoveredAreaFill::~CoveredAreaFill() {
    if (preparing_.valid()) preparing_.wait();
}

// Every page written once: fresh pages can cost on their first write, which
// is then done here rather than while a frame waits.
QImage CoveredAreaFill::makeKept(QSize size) {
    QImage image = mappedImage(size, kFormat, MappedPages::written);
    return image.isNull() ? QImage(size, kFormat) : image;
}

void CoveredAreaFill::prepare(QSize size) {
    if (preparing_.valid() || size.isEmpty()) return;
    last_ = {};
    lastHoldsAFrame_ = false;
    preparing_ = std::async(std::launch::async, makeKept, size);
}

void CoveredAreaFill::apply(QImage& frame, const QRegion& covered) {
    if (frame.isNull()) return;
    // Begun when the grabber was made: what is left of it is waited for, so
    // the first frame is kept for the next like every other.
    if (preparing_.valid()) last_ = preparing_.get();
    if (last_.size() != frame.size() || last_.format() != frame.format()) {
        last_ = makeKept(frame.size());
        lastHoldsAFrame_ = false;
        if (last_.isNull()) return;
    }
    if (lastHoldsAFrame_)
        for (const QRect& rect : covered.intersected(frame.rect())) copyRect(last_, frame, rect);
    else
        blacken(frame, covered);
    // One block when both lay their rows out alike, as frames of one size do.
    if (last_.bytesPerLine() == frame.bytesPerLine())
        std::memcpy(last_.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
    else
        copyRect(frame, last_, frame.rect());
    lastHoldsAFrame_ = true;
}

} // namespace platform
