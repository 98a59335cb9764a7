/*
 * Builds a QImage on anonymous private pages and ties their lifetime to it: mappedImage hands Qt
 * the unmap function and a heap-allocated Mapping, and Qt calls unmap when the last copy sharing
 * the data goes.
 */
#include "Platform/Capture/MappedImage.hpp"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace platform {

namespace {

struct Mapping {
    void* address;
    std::size_t bytes;
    std::function<void()> onRelease;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->bytes);
    if (mapping->onRelease) mapping->onRelease();
    delete mapping;
}

} // namespace

QImage mappedImage(QSize size, QImage::Format format, MappedPages pages, std::function<void()> onRelease) {
    // Rows are packed without padding: 1920x1080 at 32 bits gives 7680 bytes a row and 8294400 in
    // all. Negative sides count as 0 before the unsigned cast could make them huge.
    const qsizetype bytesPerLine =
        qsizetype(std::max(0, size.width())) * (QImage::toPixelFormat(format).bitsPerPixel() / 8);
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(0, size.height()));
    if (bytes == 0) return {};
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return {};
    ::madvise(address, bytes, MADV_HUGEPAGE);
    if (pages == MappedPages::written)
        std::memset(address, 0, bytes);
    else
        ::madvise(address, bytes, MADV_POPULATE_WRITE);
    auto* mapping = new Mapping{address, bytes, std::move(onRelease)};
    QImage image(static_cast<uchar*>(address), size.width(), size.height(), bytesPerLine, format, unmap, mapping);
    // A null image did not take over the cleanup, so the pages are released here.
    if (image.isNull()) {
        // Never handed out: nothing to tell.
        mapping->onRelease = nullptr;
        unmap(mapping);
    }
    return image;
}

} // namespace platform
