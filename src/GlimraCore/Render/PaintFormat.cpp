/*
 * Supplies the renderer's 32-bit images and moves their pixels between the paint format and the
 * canonical byte order. newImage wraps large buffers from a process-wide, mutex-guarded pool in a
 * QImage whose cleanup function gives the buffer back. paintCopy brings a picture into the paint
 * format and makeCanonical turns it back in place; both convert through swapRedBlue, as copyPixels
 * does when its two formats differ. The row loops treat each pixel as one 32-bit word with alpha
 * in the top byte, so they need four-byte formats of that layout.
 */
#include "GlimraCore/Render/PaintFormat.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/mman.h>

#include <QColorSpace>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VeskImageCore/ImagePixels.hpp"

namespace glimra::render {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the red/blue swap assumes little-endian words");

bool isPaintFormat(const QImage& image) { return image.format() == kPaintFormat; }

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Below this a buffer comes from the heap as usual.
constexpr std::size_t kHugePageBufferMinBytes = 4 * kHugePageBytes;

// Large buffers freed by the renderer's images are kept for the next ones of
// about their size: a rebuilt preview then reuses the memory of the one it
// replaces instead of having fresh pages mapped and cleared. At most
// kPoolBuffers buffers and kPoolBytes bytes are kept; any thread.
constexpr std::size_t kPoolBuffers = 4;
constexpr std::size_t kPoolBytes = std::size_t{192} << 20;

struct Buffer {
    void* data;
    std::size_t capacity;
};

class BufferPool {
public:
    // The caller becomes the owner and gets the buffer's full capacity, not the size asked for, so
    // that give() later counts the same number that was added before. A request for 40 MB accepts
    // buffers of 40 to 50 MB.
    std::optional<Buffer> take(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        // The smallest buffer that holds `bytes` without wasting over a quarter.
        auto best = buffers_.end();
        for (auto it = buffers_.begin(); it != buffers_.end(); ++it)
            if (it->capacity >= bytes && it->capacity - bytes <= bytes / 4 &&
                (best == buffers_.end() || it->capacity < best->capacity))
                best = it;
        if (best == buffers_.end()) return std::nullopt;
        const Buffer buffer = *best;
        buffers_.erase(best);
        held_ -= buffer.capacity;
        return buffer;
    }

    // Takes ownership of the buffer. What no longer fits is collected under the lock and freed
    // after it, so other threads don't wait for the frees. A buffer larger than kPoolBytes pushes
    // out all the others and then itself.
    void give(Buffer buffer) {
        std::vector<void*> released;
        {
            const std::lock_guard lock(mutex_);
            buffers_.push_back(buffer);
            held_ += buffer.capacity;
            // The oldest go first.
            while (buffers_.size() > kPoolBuffers || held_ > kPoolBytes) {
                released.push_back(buffers_.front().data);
                held_ -= buffers_.front().capacity;
                buffers_.erase(buffers_.begin());
            }
        }
        for (void* data : released) std::free(data);
    }

    void releaseAll() {
        std::vector<Buffer> released;
        {
            const std::lock_guard lock(mutex_);
            // The swap leaves the pool empty and usable at once. Buffers that images still hold
            // are not in the list, so they are untouched.
            released.swap(buffers_);
            held_ = 0;
        }
        for (const Buffer& buffer : released) std::free(buffer.data);
    }

private:
    std::mutex mutex_;
    std::vector<Buffer> buffers_;
    std::size_t held_ = 0;
};

// Never destroyed: images may outlive static destruction.
BufferPool& pool() {
    static auto* instance = new BufferPool;
    return *instance;
}

// QImage calls this once, when the last image sharing the buffer is gone. The small record was
// allocated in newImage and ends here; the pixel memory moves on to the pool.
void returnBuffer(void* info) {
    auto* buffer = static_cast<Buffer*>(info);
    pool().give(*buffer);
    delete buffer;
}

} // namespace

void swapRedBlueReference(const std::uint32_t* from, std::uint32_t* to, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = from[i];
        // The first mask keeps alpha and green in place while the outer colour bytes trade
        // positions: 0x80112233 becomes 0x80332211. Applying it twice gives the original back, so
        // one function serves both directions.
        to[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

void swapRedBlue(const std::uint32_t* from, std::uint32_t* to, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time with the same masks and shifts.
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4) {
        // All four pixels are loaded before any is stored, which is what lets `from` equal `to`.
        // The loads and stores are the unaligned kind, since rows need not start on a 16-byte
        // boundary.
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i swapped =
            _mm_or_si128(_mm_and_si128(p, keep), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                              _mm_slli_epi32(_mm_and_si128(p, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), swapped);
    }
#endif
    // The plain loop finishes the last zero to three pixels, or the whole row where SSE2 is not
    // available.
    swapRedBlueReference(from + i, to + i, count - i);
}

QImage newImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || !veskimage::fitsPixelLimits(size.width(), size.height())) return {};
    // Rows are packed without padding at four bytes a pixel, so `format` must be a 32-bit one.
    const qsizetype bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    // The limit is 8 MiB: a 1920×1080 image takes 8,294,400 bytes and stays on the heap, while
    // 2560×1440 takes 14,745,600 and goes through the pool.
    if (bytes < kHugePageBufferMinBytes) return QImage(size, format);
    std::optional<Buffer> buffer = pool().take(bytes);
    if (!buffer) {
        void* data = nullptr;
        // The alignment lets a huge page start at the first byte. Memory from posix_memalign is
        // released with free, as the pool does.
        if (posix_memalign(&data, kHugePageBytes, bytes) != 0) return {};
        madvise(data, bytes, MADV_HUGEPAGE); // a hint; without huge pages it is an ordinary buffer
        buffer = Buffer{data, bytes};
    }
    // The record must outlive this call, because the image hands it to returnBuffer at the end. A
    // reused buffer still holds the pixels of its former image, so the caller has to write every
    // pixel it shows.
    auto* info = new Buffer(*buffer);
    return QImage(static_cast<uchar*>(buffer->data), size.width(), size.height(), bytesPerLine, format, returnBuffer,
                  info);
}

void releasePooledBuffers() { pool().releaseAll(); }

QImage paintCopy(const QImage& image, bool* opaque) {
    const QImage source = isPaintFormat(image) ? image : veskimage::canonicalPixels(image);
    QImage copy = newImage(source.size(), kPaintFormat);
    if (copy.isNull() || source.isNull()) return {};
    const int width = source.width();
    // The AND of all pixels keeps 0xFF in its top byte only while every alpha is 255. Once one is
    // lower the answer is settled, and the scan is skipped for the remaining rows.
    std::uint32_t all = 0xFFFFFFFFu;
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* to = reinterpret_cast<std::uint32_t*>(copy.scanLine(y));
        if (isPaintFormat(source))
            std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
        else
            swapRedBlue(from, to, width);
        if (opaque && (all >> 24) == 0xFFu)
            for (int x = 0; x < width; ++x) all &= to[x];
    }
    // Written only on success; the early return for a null copy leaves the caller's value as it
    // was.
    if (opaque) *opaque = (all >> 24) == 0xFFu;
    copy.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return copy;
}

void clearOutside(QImage& image, const QRect& keep) {
    // Clipping to the image keeps the byte counts below from going negative or past the end of a
    // row.
    const QRect hole = keep.intersected(image.rect());
    if (hole.isEmpty()) {
        image.fill(Qt::transparent);
        return;
    }
    const auto bytes = [](int pixels) { return static_cast<std::size_t>(pixels) * 4; };
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        if (y < hole.top() || y > hole.bottom()) {
            std::memset(row, 0, bytes(image.width()));
            continue;
        }
        std::memset(row, 0, bytes(hole.left()));
        // QRect::right() is the last column inside, hence the + 1. In a row 10 pixels wide with
        // columns 2 to 5 kept, this clears 4 pixels from column 6 on, and the line above clears
        // the first 2.
        std::memset(row + bytes(hole.right() + 1), 0, bytes(image.width() - hole.right() - 1));
    }
}

void makeCanonical(QImage& image) {
    if (!isPaintFormat(image)) return;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // The bytes are swapped before the format changes, because reinterpretAsFormat only
        // relabels the pixels. After it the image no longer counts as paint format, so a second
        // call does nothing.
        swapRedBlue(row, row, image.width());
    }
    image.reinterpretAsFormat(veskimage::kCanonicalFormat);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
}

void copyPixels(QImage& target, const QImage& image, const QRect& area, QPoint origin) {
    const bool swap = isPaintFormat(target) != isPaintFormat(image);
    // Clipped to both images, so each row read or written exists. With `origin` at (10, 5), target
    // pixel (12, 7) comes from image pixel (2, 2). Without any overlap the rectangle is null, its
    // bottom lies above its top, and the loop doesn't run.
    const QRect inside = area.intersected(target.rect()).intersected(image.rect().translated(origin));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(image.constScanLine(y - origin.y())) + (inside.left() - origin.x());
        auto* to = reinterpret_cast<std::uint32_t*>(target.scanLine(y)) + inside.left();
        if (swap)
            swapRedBlue(from, to, inside.width());
        else
            std::memcpy(to, from, static_cast<std::size_t>(inside.width()) * 4);
    }
}

bool isOpaque(const QImage& image) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < width; ++x) all &= row[x];
        // Checked once per row, so the scan ends at the first row with a translucent pixel. An
        // image without rows counts as opaque.
        if ((all >> 24) != 0xFFu) return false;
    }
    return true;
}

} // namespace glimra::render
