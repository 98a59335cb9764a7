/*
 * Reads parts of the screen through a shared-memory segment and compares them with a pattern
 * painted on the root window beforehand. Memory has to be reserved before a read, and a read that
 * does not fit returns null instead of growing the segment. Raw pixels are converted with the
 * connection's pixel layout before they are compared, so the layout must be known first.
 */
#include "Platform/X11/X11ShmSegment.hpp"

#include <gtest/gtest.h>

#include "Platform/Capture/CapturePixels.hpp"
#include "Platform/Capture/CaptureTestDesktop.hpp"
#include "Platform/X11/X11Connection.hpp"

using platform::x11::X11Connection;
using platform::x11::X11ShmSegment;
using testsupport::CaptureTestDesktop;

namespace {

// Four bytes per pixel without row padding: 30 x 40 needs 4800 bytes. The cast comes first so that
// the product is not computed in int.
std::size_t bytesOf(const QRect& rect) { return std::size_t(rect.width()) * rect.height() * 4; }

// Pixels of `data` that differ from the root pattern at `rect`.
int mismatches(const X11Connection& connection, const std::uint8_t* data, const QRect& rect) {
    QImage image(rect.size(), QImage::Format_RGBA8888_Premultiplied);
    platform::copyScreenPixels(data, std::size_t(rect.width()) * 4, rect.width(), rect.height(),
                               *connection.rootPixelLayout(), image, QPoint(0, 0));
    return CaptureTestDesktop::patternMismatches(image, rect.topLeft());
}

} // namespace

TEST(X11ShmSegment, ReadsTheScreenAndGrowsOnlyWhenAsked) {
    CaptureTestDesktop desktop;
    desktop.paintRootPattern();
    const auto connection = X11Connection::open();
    ASSERT_TRUE(X11ShmSegment::supported(connection->get()));
    ASSERT_TRUE(connection->rootPixelLayout());
    X11ShmSegment segment(connection->get());
    const QRect small(10, 20, 30, 40), large(101, 53, 300, 200);

    EXPECT_EQ(segment.read(connection->root(), small), nullptr) << "nothing reserved yet";
    ASSERT_TRUE(segment.reserve(bytesOf(small)));
    const std::uint8_t* pixels = segment.read(connection->root(), small);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(mismatches(*connection, pixels, small), 0);

    EXPECT_EQ(segment.read(connection->root(), large), nullptr) << "larger than the segment";
    ASSERT_TRUE(segment.reserve(bytesOf(large)));
    // Fetched anew after reserve(); the pointer from the smaller read is not used again.
    pixels = segment.read(connection->root(), large);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(mismatches(*connection, pixels, large), 0);
    // A smaller read reuses the larger segment.
    ASSERT_TRUE(segment.reserve(bytesOf(small)));
    EXPECT_EQ(mismatches(*connection, segment.read(connection->root(), small), small), 0);

    const QRect screen = desktop.screenRect();
    // Starts five columns before the right edge and is ten wide, so five columns lie outside. Its
    // 400 bytes fit the segment, so size is not the reason for the refusal.
    EXPECT_EQ(segment.read(connection->root(), QRect(screen.right() - 4, 0, 10, 10)), nullptr)
        << "the server refuses a rectangle beyond the root window";
    // A refused request must leave the connection usable.
    EXPECT_EQ(xcb_connection_has_error(connection->get()), 0);
}
