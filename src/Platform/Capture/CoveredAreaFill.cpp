#include "Platform/Capture/CoveredAreaFill.hpp"

#include <cstring>

namespace platform {

namespace {

constexpr int kBytesPerPixel = 4;

void copyRect(const QImage& from, QImage& to, const QRect& rect) {
    const std::size_t bytes = std::size_t(rect.width()) * kBytesPerPixel;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(to.scanLine(y) + std::size_t(rect.left()) * kBytesPerPixel,
                    from.constScanLine(y) + std::size_t(rect.left()) * kBytesPerPixel, bytes);
}

} // namespace

void CoveredAreaFill::apply(QImage& frame, const QRegion& covered) {
    if (frame.isNull()) return;
    if (last_.size() != frame.size() || last_.format() != frame.format()) {
        last_ = QImage(frame.size(), frame.format());
        if (last_.isNull()) return;
        last_.fill(Qt::black);
    }
    for (const QRect& rect : covered.intersected(frame.rect())) copyRect(last_, frame, rect);
    // One block when both lay their rows out alike, as frames of one size do.
    if (last_.bytesPerLine() == frame.bytesPerLine())
        std::memcpy(last_.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
    else
        copyRect(frame, last_, frame.rect());
}

} // namespace platform
