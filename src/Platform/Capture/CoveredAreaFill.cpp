#include "Platform/Capture/CoveredAreaFill.hpp"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

#include <QtEndian>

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

struct Mapping {
    void* address;
    std::size_t bytes;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->bytes);
    delete mapping;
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

// Mapped from the system, so that it goes back the moment the recording
// lets go (the allocator would keep a block this size), and every page
// written once: fresh pages can cost on their first write, which is then
// done here rather than while a frame waits.
QImage CoveredAreaFill::makeKept(QSize size) {
    const qsizetype bytesPerLine = qsizetype(size.width()) * kBytesPerPixel;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height()));
    if (bytes == 0) return {};
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return QImage(size, kFormat);
    ::madvise(address, bytes, MADV_HUGEPAGE); // a hint: fewer, cheaper first writes
    std::memset(address, 0, bytes);
    auto* mapping = new Mapping{address, bytes};
    QImage image(static_cast<uchar*>(address), size.width(), size.height(), bytesPerLine, kFormat, unmap, mapping);
    if (image.isNull()) unmap(mapping);
    return image;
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
