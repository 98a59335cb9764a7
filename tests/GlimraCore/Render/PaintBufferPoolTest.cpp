// The renderer's pool of large image buffers: a freed buffer serves the next
// image of its size, and releasing the pool gives the memory back.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Render/PaintFormat.hpp"

namespace {

// Resident memory of this process in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace

TEST(PaintBufferPool, KeepsFreedBuffersForReuseUntilReleased) {
    using glimra::render::newImage;
    // 40 MB each: above what the C library would ever keep on its heap, so
    // what stays resident is the pool's.
    const QSize size(3200, 3200);
    const long before = residentKiB();
    const uchar* firstData = nullptr;
    const uchar* secondData = nullptr;
    {
        QImage first = newImage(size, glimra::render::kPaintFormat);
        QImage second = newImage(size, glimra::render::kPaintFormat);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        first.fill(Qt::red);
        second.fill(Qt::blue);
        firstData = first.constBits();
        secondData = second.constBits();
    }
    EXPECT_GT(residentKiB() - before, 70 * 1024) << "the two freed buffers are kept";
    {
        // The next image of that size takes a pooled buffer: no fresh pages.
        const QImage again = newImage(size, glimra::render::kPaintFormat);
        EXPECT_TRUE(again.constBits() == firstData || again.constBits() == secondData);
    }
    glimra::render::releasePooledBuffers();
    EXPECT_LT(residentKiB() - before, 10 * 1024);
}
